#pragma once

#include "engine/CommonDialog.h"
#include "engine/DesignData.h"
#include "engine/Form.h"

class QLabel;
class xp_canvas;
class QMimeData;
class QPushButton;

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

    // Outer size kept while the window is in the normal state, in twips.
    static constexpr double kFixedWidth = 7940;
    static constexpr double kFixedHeight = 6140;

    // Public operations, also called by the list's pop-up menu.
    void CenterForm(engine::Form& form);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // Sets the count label from the list's count.
    void UpdateCount();

    xp_canvas* xp_canvas1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    engine::ListBox* lstFiles = nullptr;
    QLabel* Label1 = nullptr;

    engine::CommonDialog MergeOutput;
    engine::CommonDialog AddFile;
    engine::CommonDialog AddFolder;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* makeCommandButton(const QString& name, int left, int top, int width, int height);

    engine::DesignData m_Design;
};
