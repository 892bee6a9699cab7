#include "app/frmmain.h"

#include "app/FolderText.h"
#include "app/Resources.h"
#include "app/StopQuestion.h"
#include "app/frmMerger.h"
#include "controls/band/MergeBand.h"
#include "controls/buttons/xpcmdbutton.h"
#include "controls/buttons/xptopbuttons.h"
#include "controls/frame/xp_canvas.h"
#include "engine/ChoiceBox.h"
#include "engine/Cursor.h"
#include "engine/FolderListing.h"
#include "engine/InstalledFontLabel.h"
#include "engine/ListBox.h"
#include "engine/MessageBox.h"
#include "engine/PathIntake.h"
#include "engine/PopupMenu.h"
#include "engine/Process.h"
#include "engine/Screen.h"
#include "engine/Settings.h"
#include "engine/UnusableNames.h"
#include "merge/MergedText.h"

#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTimer>

namespace {

// Design places are in twips, as the window was laid out.
void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(engine::twipsToPixelsX(left), engine::twipsToPixelsY(top),
                        engine::twipsToPixelsX(width), engine::twipsToPixelsY(height));
}

// The texts of the design data, which the controls translate as they show them.
[[maybe_unused]] constexpr const char* kDesignTexts[] = {
    QT_TRANSLATE_NOOP("xp_canvas", "Trackfuse"),
    QT_TRANSLATE_NOOP("xpcmdbutton", "&Add Mp3 File"),
    QT_TRANSLATE_NOOP("xpcmdbutton", "A&dd Folder"),
    QT_TRANSLATE_NOOP("xpcmdbutton", "&MERGE"),
    QT_TRANSLATE_NOOP("xpcmdbutton", "E&xit"),
};

} // namespace

frmmain::frmmain(QWidget* parent)
    : engine::Form(parent)
    , MergeOutput(this, QStringLiteral("MergeOutput"))
    , AddFile(this, QStringLiteral("AddFile"))
    , AddFolder(this, QStringLiteral("AddFolder"))
{
    initTrackfuseResources();
    m_Design = engine::DesignData::fromFile(QStringLiteral(":/app/frmmain.json"));

    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(tr("Trackfuse"));
    Move(0, 0, 7935, 6165);

    xp_canvas1 = new xp_canvas(this);
    xp_canvas1->setObjectName(QStringLiteral("xp_canvas1"));
    placeTwips(xp_canvas1, 0, 0, 7935, 6135);
    xp_canvas1->ReadProperties(m_Design.bagFor(QStringLiteral("xp_canvas1")));

    xptopbuttons1 = makeTopButton(QStringLiteral("xptopbuttons1"), 7440, 90);
    xptopbuttons2 = makeTopButton(QStringLiteral("xptopbuttons2"), 7080, 90);
    xptopbuttons3 = makeTopButton(QStringLiteral("xptopbuttons3"), 6720, 90);

    Command3 = makeCommandButton(QStringLiteral("Command3"), 240, 600, 1215, 495);
    Command4 = makeCommandButton(QStringLiteral("Command4"), 1440, 600, 1335, 495);
    Command1 = makeCommandButton(QStringLiteral("Command1"), 2760, 600, 1095, 495);
    Command2 = makeCommandButton(QStringLiteral("Command2"), 3840, 600, 1095, 495);

    lstFiles = new engine::ListBox(xp_canvas1);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    placeTwips(lstFiles, 120, 1320, 7695, 4155);
    lstFiles->setOLEDropMode(engine::ListBox::DropMode::Manual);
    lstFiles->setAccessibleName(tr("Files to merge"));
    lstFiles->setAccessibleDescription(
        tr("The files MERGE joins, in merge order. Drop files or folders here."));

    Label1 = new engine::InstalledFontLabel(countText(0), xp_canvas1);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 6240, 5640, 1575, 375);
    Label1->setAutoFillBackground(true);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::Window, QColor(236, 233, 216));
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(labelPalette);
    Label1->setFont(QFont(QStringLiteral("MS Sans Serif"), 12));

    MergeBand1 = new MergeBand(xp_canvas1);
    MergeBand1->setObjectName(QStringLiteral("MergeBand1"));
    placeTwips(MergeBand1, 120, 5640, 6030, 375);

    //: A file type: its description, "|", and its pattern, which stays as it is.
    const QString mp3Filter = tr("Mp3 File(*.mp3)|*.mp3");
    AddFile.DialogTitle = tr("Add File");
    AddFile.Filter = mp3Filter;
    AddFolder.DialogTitle = tr("Add Folder");
    // Any confirmed name adds the open folder's files, so the name field starts filled: open the
    // folder, then Save. A name unlikely to occur in a folder's path, since the folder text
    // drops every occurrence of it.
    //: The name the folder dialog starts with; it must not be a folder's name.
    AddFolder.DefaultName = tr("Add Folder");
    AddFolder.AcceptLabel = tr("Add Folder");
    MergeOutput.DialogTitle = tr("Output Path");
    MergeOutput.Filter = mp3Filter;
    // A merge replaces its output whole: confirming an existing file asks first.
    MergeOutput.OverwritePrompt = true;

    connect(xptopbuttons1, &xptopbuttons::Click, this, [] { engine::EndProgram(); });
    connect(Command1, &xpcmdbutton::Click, this, &frmmain::Command1_Click);
    connect(Command2, &xpcmdbutton::Click, this, &frmmain::Command2_Click);
    connect(Command3, &xpcmdbutton::Click, this, &frmmain::Command3_Click);
    connect(Command4, &xpcmdbutton::Click, this, &frmmain::Command4_Click);
    connect(lstFiles, &engine::ListBox::MouseDown, this, &frmmain::lstFiles_MouseDown,
            Qt::DirectConnection);
    connect(lstFiles, &engine::ListBox::OLEDragDrop, this, &frmmain::lstFiles_OLEDragDrop,
            Qt::DirectConnection);
    connect(lstFiles, &engine::ListBox::ContextMenuKey, this, &frmmain::lstFiles_ContextMenuKey);

    Merger.cleanMp3Join = engine::readSetting(QLatin1String(kCleanJoinKey), false).toBool();
    // Both on can only come from an edited settings file: the newer choice wins.
    Merger.seamlessMp3Join = engine::readSetting(QLatin1String(kSeamlessJoinKey), false).toBool();
    if (Merger.seamlessMp3Join)
        Merger.cleanMp3Join = false;
    connectMergeWatcher();
    m_StopQuestion = std::make_unique<StopQuestion>(*this, Merger.Watcher);

    // The keys start in the list. Tab goes on through the buttons as they stand, left to right.
    // The frame takes the focus only when clicked, so that Tab never rests on something unmarked.
    xp_canvas1->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(lstFiles, Command3);
    setTabOrder(Command3, Command4);
    setTabOrder(Command4, Command1);
    setTabOrder(Command1, Command2);
    lstFiles->setFocus();
}

frmmain::~frmmain()
{
    // The list is emptied after this window's members are gone; its changes must not reach the
    // band's handler by then.
    lstFiles->model()->disconnect(this);
}

xpcmdbutton* frmmain::makeCommandButton(const QString& name, int left, int top, int width,
                                        int height)
{
    auto* button = new xpcmdbutton(xp_canvas1);
    button->setObjectName(name);
    placeTwips(button, left, top, width, height);
    button->ReadProperties(m_Design.bagFor(name));
    return button;
}

xptopbuttons* frmmain::makeTopButton(const QString& name, int left, int top)
{
    auto* button = new xptopbuttons(xp_canvas1);
    button->setObjectName(name);
    placeTwips(button, left, top, 315, 315);
    button->ReadProperties(m_Design.bagFor(name));
    return button;
}

void frmmain::CenterForm(engine::Form& form)
{
    const QSizeF screen = engine::screenSizeTwips();
    const float left =
        static_cast<float>(screen.width()) / 2 - static_cast<float>(form.Width()) / 2;
    const float top =
        static_cast<float>(screen.height()) / 2 - static_cast<float>(form.Height()) / 2;
    form.setLeft(left);
    form.setTop(top);
}

void frmmain::Form_Load()
{
    CenterForm(*this);
}

void frmmain::Form_Resize()
{
    if (WindowState() == Normal) {
        setWidth(kFixedWidth);
        setHeight(kFixedHeight);
    }
    // The outline follows the title's rounded corners, so the key colour never shows.
    if (isVisible())
        xp_canvas1->make_trans(*this);
}

void frmmain::showEvent(QShowEvent* event)
{
    engine::Form::showEvent(event);
    xp_canvas1->make_trans(*this);
}

void frmmain::UpdateCount()
{
    Label1->setText(countText(lstFiles->ListCount()));
}

QString frmmain::countText(int count)
{
    // The count in plain digits, without a group separator, in every language.
    return tr("Files: %1").arg(count);
}

void frmmain::Command1_Click()
{
    if (Merger.Watcher.isRunning()) {
        m_StopQuestion->Ask();
        return;
    }
    mergeList(MergeStep::Merge);
}

void frmmain::Generate()
{
    mergeList(MergeStep::Generate);
}

void frmmain::mergeList(MergeStep step)
{
    // A script still being written finishes first; a merge starts as soon as its is on disk.
    if (lstFiles->ListCount() == 0 || Merger.isWritingScript())
        return;
    MergeOutput.FileName.clear();
    MergeOutput.ShowSave();
    if (MergeOutput.FileName.isEmpty())
        return;
    const QStringList entries = lstFiles->entries();
    if (step == MergeStep::Merge) {
        startMerge(entries, MergeOutput.FileName, merge::MergeRunner::StreamsAnswer::NotAsked);
        return;
    }
    const merge::MergeOutcome outcome = Merger.Generate(entries, MergeOutput.FileName);
    if (!outcome.ok())
        engine::ShowError(this, outcome.error);
}

void frmmain::startMerge(const QStringList& entries, const QString& outputName,
                         merge::MergeRunner::StreamsAnswer answer)
{
    const merge::MergeOutcome outcome = Merger.Merge(entries, outputName, answer);
    if (!outcome.ok())
        engine::ShowError(this, outcome.error);
    else
        MergeBand1->ShowMessage(tr("Writing the merge script…"));
}

void frmmain::answerStreams(const merge::StreamSurvey& survey, const QStringList& entries,
                            const QString& outputName)
{
    MergeBand1->Clear();
    if (survey.notAudio >= 0) {
        engine::ShowError(this, merge::notAudioMessage(entries, survey));
        return;
    }
    using Answer = merge::MergeRunner::StreamsAnswer;
    // Converting is the answer that makes a file every player plays right.
    const QString question =
        merge::mixedStreamsQuestion(entries, survey) + QStringLiteral("\n\n") +
        tr("Convert makes this merge a seamless MP3 join, which converts the entries that differ "
           "into the format of entry %1.")
            .arg(survey.reference + 1);
    const int choice = engine::AskChoice(
        this, question, {tr("C&onvert"), tr("&Merge Anyway"), tr("&Cancel")}, 0, 2);
    if (choice == 0)
        startMerge(entries, outputName, Answer::Convert);
    else if (choice == 1)
        startMerge(entries, outputName, Answer::MergeAnyway);
}

void frmmain::connectMergeWatcher()
{
    merge::MergeWatcher* watcher = &Merger.Watcher;
    connect(watcher, &merge::MergeWatcher::ProgressChanged, this,
            [this](const merge::MergeProgress& progress) {
                MergeBand1->ShowProgress(progress.percent(), progress.entry, progress.count);
            });
    connect(watcher, &merge::MergeWatcher::Succeeded, this,
            [this](int files, const QString& outputName, qint64 size) {
                QString text =
                    merge::mergedText(files, outputName, size, Merger.Watcher.outputLength());
                if (const int gaps = Merger.Watcher.gapsKept())
                    text += QStringLiteral(". ") + merge::gapsText(gaps, Merger.Watcher.gapPath(),
                                                                   Merger.Watcher.gapReason());
                MergeBand1->ShowMessage(text);
                // Every outcome also goes to the program's log, as failures do: a user who
                // started the program from a terminal, or a test, reads there what the band
                // said, and that the window has taken the merge's end.
                qInfo("%s", qPrintable(text));
            });
    connect(watcher, &merge::MergeWatcher::Stopped, this,
            [this](const QString& outputName, bool outputExisted) {
                const QString text = merge::stoppedMessage(outputName, outputExisted);
                MergeBand1->ShowMessage(text);
                qInfo("%s", qPrintable(text));
            });
    auto failed = [this](const QString& message) {
        MergeBand1->Clear();
        // Also in the program's log, where a user or a test can read it after the box is gone.
        qWarning("%s", qPrintable(message));
        // An open stop question tells the failure itself.
        if (!m_StopQuestion || !m_StopQuestion->IsOpen())
            engine::ShowError(this, message);
    };
    connect(watcher, &merge::MergeWatcher::Failed, this, failed);
    connect(&Merger, &merge::MergeRunner::ScriptRefused, this, failed);
    connect(&Merger, &merge::MergeRunner::StreamsNeedAnswer, this, &frmmain::answerStreams);
    // An outcome stays on show until the list changes.
    auto listChanged = [this] {
        if (!Merger.Watcher.isRunning())
            MergeBand1->Clear();
    };
    QAbstractItemModel* model = lstFiles->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, listChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, listChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, listChanged);
    connect(model, &QAbstractItemModel::modelReset, this, listChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, listChanged);
}

void frmmain::setCleanMp3Join(bool on)
{
    if (on && Merger.seamlessMp3Join)
        setSeamlessMp3Join(false);
    if (on == Merger.cleanMp3Join)
        return;
    Merger.cleanMp3Join = on;
    engine::writeSetting(QLatin1String(kCleanJoinKey), on);
}

void frmmain::setSeamlessMp3Join(bool on)
{
    if (on && Merger.cleanMp3Join)
        setCleanMp3Join(false);
    if (on == Merger.seamlessMp3Join)
        return;
    Merger.seamlessMp3Join = on;
    engine::writeSetting(QLatin1String(kSeamlessJoinKey), on);
}

void frmmain::Command2_Click()
{
    engine::EndProgram();
}

void frmmain::Command3_Click()
{
    AddFile.FileName.clear();
    AddFile.ShowOpen();
    if (AddFile.FileName.isEmpty())
        return;
    lstFiles->AddItem(AddFile.FileName);
    UpdateCount();
}

void frmmain::Command4_Click()
{
    AddFolder.FileName.clear();
    AddFolder.ShowSave();
    if (AddFolder.FileName.isEmpty())
        return;
    const QString folder = folderText(AddFolder.FileName);
    const qsizetype room = engine::ListBox::kMaxEntries - lstFiles->ListCount();
    QByteArrayList unusable;
    lstFiles->AddItems(engine::listOrdinaryFiles(folder.isEmpty() ? QStringLiteral(".") : folder,
                                                 folder, room, &unusable));
    UpdateCount();
    if (!unusable.isEmpty())
        engine::ShowError(this, engine::UnusableNames::message(unusable));
}

void frmmain::lstFiles_MouseDown(int Button, int /*Shift*/, double /*X*/, double /*Y*/)
{
    if (Button != 2)
        return;
    popUpMenu1(engine::GetCursorPos());
}

void frmmain::lstFiles_ContextMenuKey()
{
    popUpMenu1(lstFiles->menuPoint());
}

void frmmain::popUpMenu1(QPoint screenPoint)
{
    if (!m_MenuHolder)
        m_MenuHolder = std::make_unique<frmMerger>(*this);
    engine::PopupMenu(*m_MenuHolder->menu1, screenPoint);
}

void frmmain::lstFiles_OLEDragDrop(const QMimeData* Data)
{
    QByteArrayList unusable;
    AddPaths(engine::ListBox::droppedFiles(Data, kMaxDropPaths, &unusable), &unusable);
    // Told once the drop is over: the drag source waits for the drop's answer.
    if (!unusable.isEmpty())
        QTimer::singleShot(0, this, [this, text = engine::UnusableNames::message(unusable)] {
            engine::ShowError(this, text);
        });
}

void frmmain::AddPaths(const QStringList& paths, QByteArrayList* unusable)
{
    const int room = engine::ListBox::kMaxEntries - lstFiles->ListCount();
    lstFiles->AddItems(engine::expandFolders(paths, room, unusable));
    UpdateCount();
}
