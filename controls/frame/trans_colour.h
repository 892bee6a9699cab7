#pragma once

#include "engine/Regions.h"

class QWidget;

// The colour outside the rounded corners of the frame's title pictures.
constexpr engine::COLORREF kKeyColour = engine::RGB(255, 0, 255);

// Gives the window a region of its whole inner area less every pixel of its top six rows whose
// colour on the window's own drawing surface is exactly `colour`.
void cut_key_colour(QWidget& window, engine::COLORREF colour);
