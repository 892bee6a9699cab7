/*
 * Runs a menu through QMenu::exec(), unless a runner is installed, which then gets the menu
 * instead; setting an empty runner brings exec() back.
 */
#include "engine/PopupMenu.h"

#include <QMenu>

namespace engine {

namespace {

PopupMenuRunner& runner()
{
    static PopupMenuRunner instance;
    return instance;
}

} // namespace

void setPopupMenuRunner(PopupMenuRunner runner_)
{
    runner() = std::move(runner_);
}

void PopupMenu(QMenu& menu, QPoint screenPoint)
{
    if (runner()) {
        runner()(menu, screenPoint);
        return;
    }
    menu.exec(screenPoint);
}

} // namespace engine
