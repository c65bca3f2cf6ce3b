#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QLine>
#include <QMainWindow>

#include "core/bracket/bracket_slots.h"
#include "flows/program/context.h"
#include "flows/shell/command.h"
#include "flows/shell/resize_controls.h"
#include "windows/shell/state_view.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;

namespace pelmora {

// The main window, `Bracket`: the bracket on show as 127 slot fields on a chart with
// its connector lines, the pool, bracket and score labels, the command strip with the
// pool and player boxes, and the menu bar.
class BracketWindow : public QMainWindow, public StateView {
    Q_OBJECT

public:
    // Runs the command of a menu item, a button or a box; the window then shows the state
    // as the command left it. Without one, the commands do nothing.
    using CommandRunner = std::function<void(Command)>;

    // `onClose` runs when the window is closed (the shut-down); the program then ends.
    BracketWindow(Context& ctx, CommandRunner runCommand, std::function<void()> onClose,
                  QWidget* parent = nullptr);

    void refreshFromState() override;

    // The slot field of `slot`.
    [[nodiscard]] QLineEdit* team(int slot) const { return m_team[slot]; }
    // The client area: every control lies on it and the connector lines are drawn on it.
    [[nodiscard]] QWidget* clientArea() const { return m_client; }
    // The connector lines between the fields as they stand now: for each slot 0 to 125
    // a horizontal and then a vertical stroke.
    [[nodiscard]] std::vector<QLine> connectorLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    QLabel* addLabel(const char* name, const char* text, int left, int top, int width, int height);
    QComboBox* addCombo(const char* name, int left, int top, int width, int height);
    void place(QWidget* w, int left, int top, int width, int height);

    void run(Command command);
    void rescaleControls();
    void writeLayout();
    void paintConnectors();

    // The slot field under a point given in global coordinates, or -1; `background`
    // tells whether the point lies on the client area outside every control.
    int slotAt(const QPoint& global, bool* background) const;
    void pointerMoved(const QPoint& global);
    bool fieldEvent(int slot, QEvent* event);
    // An arrow key moves to the next field that way, Space or Enter picks as a click.
    bool fieldKey(int slot, const QKeyEvent& key);
    // Makes `slot` the chart's one stop of the Tab key: the field the chart is entered at.
    void setChartStop(int slot);
    // Gives `slot`'s field the Tab key when it is the chart's stop or takes typing.
    void updateFieldFocus(int slot);
    // Puts the focus ring around the field with the focus, or hides it.
    void ringFocusedField();
    // The slot whose field has the focus, or -1.
    [[nodiscard]] int focusedSlot() const;
    bool clientEvent(QEvent* event);
    bool comboEvent(QComboBox* box, QEvent* event);
    // Whether the drop-down list of `box` is the open popup.
    [[nodiscard]] static bool listIsOpen(QComboBox* box);

    Context& m_ctx;
    CommandRunner m_runCommand;
    std::function<void()> m_onClose;
    ScaleMemory m_scale;

    QWidget* m_client = nullptr;
    std::array<QLineEdit*, kSlotCount> m_team{};
    QLabel* m_seasonLabel = nullptr;
    QLabel* m_bracketNameLabel = nullptr;
    QLabel* m_scoreLabel = nullptr;
    QComboBox* m_poolBox = nullptr;
    QComboBox* m_playerBox = nullptr;
    QLineEdit* m_currentPath = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    // Every control of the client area, hidden ones included: what a rescale moves.
    std::vector<QWidget*> m_controls;
    // Labels that size themselves to their text.
    std::vector<QLabel*> m_autoSized;
    // The field the mouse button went down on, until it comes up.
    int m_pressedSlot = -1;
    // The field the Tab key enters the chart at: the last one that had the focus.
    int m_chartStop = 0;
    QFrame* m_focusRing = nullptr;
};

}  // namespace pelmora
