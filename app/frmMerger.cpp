#include "app/frmMerger.h"

#include "app/frmmain.h"
#include "engine/InputBox.h"
#include "engine/ListBox.h"
#include "engine/Process.h"
#include "engine/ProgramIcon.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// A menu draws the text after a tab right-aligned, as a shortcut column; the key is named in
// the user's language ("Strg+A" in German), through Qt's own translations.
QAction* addEntry(QMenu* menu, const char* name, const QString& caption,
                  const QString& shortcutText = {})
{
    const QString shortcut =
        QKeySequence(shortcutText, QKeySequence::PortableText).toString(QKeySequence::NativeText);
    QAction* action =
        menu->addAction(shortcut.isEmpty() ? caption : caption + QLatin1Char('\t') + shortcut);
    action->setObjectName(QLatin1String(name));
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
    menu1AddFile = addEntry(menu1, "menu1AddFile", tr("A&dd Mp3 File"), QStringLiteral("Ctrl+A"));
    menuAddFolder = addEntry(menu1, "menuAddFolder", tr("Add &Folder"), QStringLiteral("Ctrl+F"));
    menuEditPath = addEntry(menu1, "menuEditPath", tr("&Edit File Path"), QStringLiteral("Ctrl+E"));
    Line2 = addLine(menu1, "Line2");
    menuMoveUp = addEntry(menu1, "menuMoveUp", tr("Move &Up"), QStringLiteral("Ctrl+U"));
    menuMovedown = addEntry(menu1, "menuMovedown", tr("Move &Down"), QStringLiteral("Ctrl+D"));
    Line4 = addLine(menu1, "Line4");
    menuRemFile = addEntry(menu1, "menuRemFile", tr("&Remove File"), QStringLiteral("Ctrl+R"));
    menuRemAll = addEntry(menu1, "menuRemAll", tr("Remove All"), QStringLiteral("Del"));
    line3 = addLine(menu1, "line3");
    menuCleanJoin = addEntry(menu1, "menuCleanJoin", tr("Clean MP3 join (one tag, chapters)"));
    menuCleanJoin->setCheckable(true);
    menuCleanJoin->setChecked(m_Main.CleanMp3Join());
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
