#pragma once

#include "engine/Form.h"

class QAction;
class QMenu;
class QMenuBar;
class frmmain;

// The menu holder: a window that is never shown and exists only to carry menus. Its File and
// Help menus therefore never appear; its pop-up menu1 edits the main window's file list.
// The shortcut keys only show beside the entries: pressing them does nothing.
class frmMerger : public engine::Form
{
    Q_OBJECT

public:
    explicit frmMerger(frmmain& main);

    QMenuBar* menuBar = nullptr;

    QMenu* menuFile = nullptr;
    QAction* menuAddFile = nullptr;
    QAction* menu1AddFolder = nullptr;
    QAction* menuMergeAll = nullptr;
    QAction* menuGenerate = nullptr;
    QAction* line6 = nullptr;
    QAction* menuExit = nullptr;

    QMenu* menuHelp = nullptr;
    QAction* menuAbout = nullptr;

    QMenu* menu1 = nullptr;
    QAction* Line1 = nullptr;
    QAction* menu1AddFile = nullptr;
    QAction* menuAddFolder = nullptr;
    QAction* menuEditPath = nullptr;
    QAction* Line2 = nullptr;
    QAction* menuMoveUp = nullptr;
    QAction* menuMovedown = nullptr;
    QAction* Line4 = nullptr;
    QAction* menuRemFile = nullptr;
    QAction* menuRemAll = nullptr;
    QAction* line3 = nullptr;
    // Checkable: a merge writes one tag with chapters and a fresh header instead of joining
    // the files' bytes as they are.
    QAction* menuCleanJoin = nullptr;
    // Checkable, excluding the clean join: the clean join with gapless junctions, every entry
    // in the first one's format.
    QAction* menuSeamlessJoin = nullptr;
    QAction* line7 = nullptr;

    // Each command reads the main window's list afresh: the selection is the one from before
    // the right press that opened the menu.
    void menuEditPath_Click();
    void menuMoveUp_Click();
    void menuMovedown_Click();
    void menuRemFile_Click();
    void menuRemAll_Click();
    void menuExit_Click();
    void menuCleanJoin_Click(bool checked);
    void menuSeamlessJoin_Click(bool checked);

private:
    frmmain& m_Main;
};
