#pragma once

#include "engine/CommonDialog.h"
#include "engine/DesignData.h"
#include "engine/Form.h"
#include "merge/MergeRunner.h"

#include <QByteArrayList>

#include <memory>

class QLabel;
class MergeBand;
class xp_canvas;
class QMimeData;
class xpcmdbutton;
class xptopbuttons;
class frmMerger;
class StopQuestion;

namespace engine {
class ListBox;
}

// The program's only visible window: the file list in merge order, its count label, the
// command buttons and the file dialogs, all inside one frame that fills the window.
class frmmain : public engine::Form
{
    Q_OBJECT

public:
    explicit frmmain(QWidget* parent = nullptr);
    ~frmmain() override;

    // Outer size kept while the window is in the normal state, in twips.
    static constexpr double kFixedWidth = 7940;
    static constexpr double kFixedHeight = 6140;

    // Public operations, also called by the list's pop-up menu.
    void CenterForm(engine::Form& form);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    // Writes the merge script beside the output without running it.
    void Generate();

    // Sets the count label from the list's count.
    void UpdateCount();

    // A right press pops up the menu holder's menu1; the press leaves the selection alone.
    void lstFiles_MouseDown(int Button, int Shift, double X, double Y);
    // The Menu key or Shift+F10 in the list pops up menu1 at the selected entry.
    void lstFiles_ContextMenuKey();
    // Appends the dropped file paths. Connected directly: the data lives only during the drop.
    void lstFiles_OLEDragDrop(const QMimeData* Data);
    // Appends paths handed over from outside (a drop, the command line): a folder adds its
    // ordinary files at its place, in Add Folder's order. Sets the count label.
    void AddPaths(const QStringList& paths, QByteArrayList* unusable = nullptr);

    // Whether MERGE makes a clean MP3 join: one tag with chapters, a fresh header, the audio
    // frames only. Kept between runs; off until the user turns it on.
    bool CleanMp3Join() const { return Merger.cleanMp3Join; }
    void setCleanMp3Join(bool on);
    static constexpr const char* kCleanJoinKey = "merge/cleanMp3Join";
    // Whether MERGE makes a seamless MP3 join: the clean join with no gaps at the junctions,
    // every entry in one format. Kept between runs; choosing one join turns the other off.
    bool SeamlessMp3Join() const { return Merger.seamlessMp3Join; }
    void setSeamlessMp3Join(bool on);
    static constexpr const char* kSeamlessJoinKey = "merge/seamlessMp3Join";

    // The hidden menu holder, created at the first right press on the list; null before.
    frmMerger* MenuHolder() const { return m_MenuHolder.get(); }

    // Paths read from one drop, at most.
    static constexpr int kMaxDropPaths = 10000;

    xp_canvas* xp_canvas1 = nullptr;
    xptopbuttons* xptopbuttons1 = nullptr;
    xptopbuttons* xptopbuttons2 = nullptr;
    xptopbuttons* xptopbuttons3 = nullptr;
    xpcmdbutton* Command1 = nullptr;
    xpcmdbutton* Command2 = nullptr;
    xpcmdbutton* Command3 = nullptr;
    xpcmdbutton* Command4 = nullptr;
    engine::ListBox* lstFiles = nullptr;
    QLabel* Label1 = nullptr;
    // Shows a running merge and its outcome, left of the count label.
    MergeBand* MergeBand1 = nullptr;

    engine::CommonDialog MergeOutput;
    engine::CommonDialog AddFile;
    engine::CommonDialog AddFolder;

    // The user's choices kept between runs; declared before the parts that read it.
    // Writes and starts the merge script; tests point it at their own folders.
    merge::MergeRunner Merger;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void showEvent(QShowEvent* event) override;

private:
    enum class MergeStep
    {
        Merge,
        Generate,
    };
    // Asks for the output name and hands the list to the step; quiet on an empty list or cancel.
    void mergeList(MergeStep step);
    void startMerge(const QStringList& entries, const QString& outputName,
                    merge::MergeRunner::StreamsAnswer answer);
    void popUpMenu1(QPoint screenPoint);
    // A merge held back before its script: refuses a clean join of a file without MPEG audio,
    // or asks whether to convert mixed streams, join them anyway, or not merge.
    void answerStreams(const merge::StreamSurvey& survey, const QStringList& entries,
                       const QString& outputName);
    void connectMergeWatcher();
    // The count label's text for a count.
    static QString countText(int count);

    xpcmdbutton* makeCommandButton(const QString& name, int left, int top, int width, int height);
    xptopbuttons* makeTopButton(const QString& name, int left, int top);

    engine::DesignData m_Design;
    std::unique_ptr<frmMerger> m_MenuHolder;
    // While a merge runs, MERGE offers to stop it instead of starting another.
    std::unique_ptr<StopQuestion> m_StopQuestion;
};
