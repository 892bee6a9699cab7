#include "app/frmMerger.h"

#include "app/frmmain.h"
#include "engine/AccessibleHiding.h"
#include "engine/InputBox.h"
#include "engine/ListBox.h"
#include "engine/Process.h"
#include "engine/ProgramIcon.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// The keys shown beside menu1's entries are bound to nothing: their shortcut events end here.
class ShortcutEater : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Shortcut || QObject::eventFilter(watched, event);
    }
};

// The key is the action's shortcut, which the menu shows in its column, rather than text after
// a tab in the caption, so that assistive technology names the entry by its caption and tells
// the key apart. Pressing it does nothing.
QAction* addEntry(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shown = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (!shown.isEmpty()) {
        static ShortcutEater* eater = new ShortcutEater(qApp);
        action->installEventFilter(eater);
        action->setShortcut(shown);
        action->setShortcutVisibleInContextMenu(true);
    }
    return action;
}

QAction* addLine(QMenu* menu, const char* name)
{
    QAction* line = menu->addSeparator();
    line->setObjectName(QLatin1String(name));
    return line;
}

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

frmMerger::frmMerger(frmmain& main)
    : m_Main(main)
{
    setObjectName(QStringLiteral("frmMerger"));
    setWindowTitle(QStringLiteral("xp_canvas1"));
    setWindowIcon(engine::programIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    Move(165, 510, 1965, 1320);
    // Never shown, so its File and Help menus are not for anyone: assistive technology,
    // which would otherwise list it once menu1 has opened, does not see it either.
    engine::keepOutOfAccessibility(this);

    menuBar = new QMenuBar(this);

    menuFile = addMenu(menuBar, "menuFile", tr("&File"));
    menuAddFile = addEntry(menuFile, "menuAddFile", tr("&Add Mp3 File"));
    menu1AddFolder = addEntry(menuFile, "menu1AddFolder", tr("Add &Folder"));
    menuMergeAll = addEntry(menuFile, "menuMergeAll", tr("&Merge Mp3 Files"));
    menuGenerate = addEntry(menuFile, "menuGenerate", tr("&Generate Batch File"));
    line6 = addLine(menuFile, "line6");
    menuExit = addEntry(menuFile, "menuExit", tr("E&xit"));

    menuHelp = addMenu(menuBar, "menuHelp", tr("&Help"));
    menuAbout = addEntry(menuHelp, "menuAbout", tr("About"));

    menu1 = addMenu(menuBar, "menu1", QStringLiteral("Menu1"));
    // Only ever popped up, never offered on the bar.
    menu1->menuAction()->setVisible(false);
    // It opens and closes with a separator line, which a menu would otherwise leave out.
    menu1->setSeparatorsCollapsible(false);
    // The style draws the menu's border over its first and last rows; room above and below
    // keeps the opening and closing lines in sight.
    menu1->setContentsMargins(0, 3, 0, 3);
    Line1 = addLine(menu1, "Line1");
    menu1AddFile =
        addEntry(menu1, "menu1AddFile", tr("A&dd Mp3 File"), QKeySequence(Qt::CTRL | Qt::Key_A));
    menuAddFolder =
        addEntry(menu1, "menuAddFolder", tr("Add &Folder"), QKeySequence(Qt::CTRL | Qt::Key_F));
    menuEditPath =
        addEntry(menu1, "menuEditPath", tr("&Edit File Path"), QKeySequence(Qt::CTRL | Qt::Key_E));
    Line2 = addLine(menu1, "Line2");
    menuMoveUp = addEntry(menu1, "menuMoveUp", tr("Move &Up"), QKeySequence(Qt::CTRL | Qt::Key_U));
    menuMovedown =
        addEntry(menu1, "menuMovedown", tr("Move &Down"), QKeySequence(Qt::CTRL | Qt::Key_D));
    Line4 = addLine(menu1, "Line4");
    menuRemFile =
        addEntry(menu1, "menuRemFile", tr("&Remove File"), QKeySequence(Qt::CTRL | Qt::Key_R));
    menuRemAll = addEntry(menu1, "menuRemAll", tr("Remove All"), QKeySequence(Qt::Key_Delete));
    line3 = addLine(menu1, "line3");
    // Access letters that no other entry of the menu uses.
    menuCleanJoin = addEntry(menu1, "menuCleanJoin", tr("&Clean MP3 join (one tag, chapters)"));
    menuCleanJoin->setCheckable(true);
    menuCleanJoin->setChecked(m_Main.CleanMp3Join());
    menuSeamlessJoin =
        addEntry(menu1, "menuSeamlessJoin", tr("&Seamless MP3 join (no gaps, one format)"));
    menuSeamlessJoin->setCheckable(true);
    menuSeamlessJoin->setChecked(m_Main.SeamlessMp3Join());
    // One join or the other, or neither: the plain join.
    auto* joins = new QActionGroup(this);
    joins->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    joins->addAction(menuCleanJoin);
    joins->addAction(menuSeamlessJoin);
    // The menu still closes with a line.
    line7 = addLine(menu1, "line7");

    connect(menuAddFile, &QAction::triggered, &m_Main, &frmmain::Command3_Click);
    connect(menu1AddFolder, &QAction::triggered, &m_Main, &frmmain::Command4_Click);
    connect(menuMergeAll, &QAction::triggered, &m_Main, &frmmain::Command1_Click);
    connect(menuGenerate, &QAction::triggered, &m_Main, &frmmain::Generate);
    connect(menuExit, &QAction::triggered, this, &frmMerger::menuExit_Click);

    connect(menu1AddFile, &QAction::triggered, &m_Main, &frmmain::Command3_Click);
    connect(menuAddFolder, &QAction::triggered, &m_Main, &frmmain::Command4_Click);
    connect(menuEditPath, &QAction::triggered, this, &frmMerger::menuEditPath_Click);
    connect(menuMoveUp, &QAction::triggered, this, &frmMerger::menuMoveUp_Click);
    connect(menuMovedown, &QAction::triggered, this, &frmMerger::menuMovedown_Click);
    connect(menuRemFile, &QAction::triggered, this, &frmMerger::menuRemFile_Click);
    connect(menuRemAll, &QAction::triggered, this, &frmMerger::menuRemAll_Click);
    connect(menuCleanJoin, &QAction::triggered, this, &frmMerger::menuCleanJoin_Click);
    connect(menuSeamlessJoin, &QAction::triggered, this, &frmMerger::menuSeamlessJoin_Click);
}

void frmMerger::menuEditPath_Click()
{
    engine::ListBox& list = *m_Main.lstFiles;
    const int index = list.ListIndex();
    if (index < 0)
        return;
    const QString answer =
        engine::InputBox(&m_Main, tr("Edit the selected path:"), tr("Edit Path"), list.List(index));
    if (answer.isEmpty())
        return;
    list.setList(index, answer);
}

void frmMerger::menuMoveUp_Click()
{
    engine::ListBox& list = *m_Main.lstFiles;
    const int index = list.ListIndex();
    if (index <= 0)
        return;
    const QString moved = list.List(index);
    list.setList(index, list.List(index - 1));
    list.setList(index - 1, moved);
    list.setListIndex(index - 1);
}

void frmMerger::menuMovedown_Click()
{
    engine::ListBox& list = *m_Main.lstFiles;
    const int index = list.ListIndex();
    if (index < 0 || index >= list.ListCount() - 1)
        return;
    const QString moved = list.List(index);
    list.setList(index, list.List(index + 1));
    list.setList(index + 1, moved);
    list.setListIndex(index + 1);
}

void frmMerger::menuRemFile_Click()
{
    engine::ListBox& list = *m_Main.lstFiles;
    const int index = list.ListIndex();
    if (index < 0)
        return;
    list.RemoveItem(index);
    // The list would otherwise move the selection onto the next entry.
    list.setListIndex(-1);
    m_Main.UpdateCount();
}

void frmMerger::menuRemAll_Click()
{
    m_Main.lstFiles->Clear();
    m_Main.UpdateCount();
}

void frmMerger::menuExit_Click()
{
    engine::EndProgram();
}

void frmMerger::menuCleanJoin_Click(bool checked)
{
    m_Main.setCleanMp3Join(checked);
}

void frmMerger::menuSeamlessJoin_Click(bool checked)
{
    m_Main.setSeamlessMp3Join(checked);
}
