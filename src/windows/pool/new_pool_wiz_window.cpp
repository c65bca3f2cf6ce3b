#include "windows/pool/new_pool_wiz_window.h"
#include "windows/shell/design_units.h"
#include "windows/shell/screen_area.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/bracket/slot_layout.h"
#include "flows/program/error_trap.h"
#include "windows/shell/widget_kit.h"

namespace pelmora {

NewPoolWizWindow::NewPoolWizWindow(Context& ctx, const char* name, int widthTwips, int heightTwips,
                                   Qt::WindowFlags kind, QWidget* parent)
    : QDialog(parent, kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx) {
    setObjectName(name);
    setWindowTitle("New Pool Wizard");
    setModal(false);
    // The wizard's face, "MS Sans Serif" 8.25 pt, where the system has it; otherwise a
    // narrow sans-serif face, so that every caption fits its designed place.
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    setSizeGripEnabled(false);
    const QRect inside = twipsRect(0, 0, widthTwips, heightTwips);
    setFixedSize(inside.size());
    if (const QRect screen = availableScreenArea(ctx.state.display); !screen.isEmpty()) {
        QRect place(QPoint(), inside.size());
        place.moveCenter(screen.center());
        move(place.topLeft());
    }
}

void NewPoolWizWindow::keyPressEvent(QKeyEvent* e) {
    // No control of the wizard answers Escape.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void NewPoolWizWindow::closeEvent(QCloseEvent* e) {
    // The program's own close (when it ends) goes through; the user's goes the way the
    // window offers, so that nothing the wizard started is left half done.
    if (!e->spontaneous()) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    if (m_closeFlow) {
        run(m_closeFlow);
    }
}

QLabel* NewPoolWizWindow::label(const QString& caption, QWidget* parent, const QRect& place) {
    auto* l = new QLabel(caption, parent);
    l->setAccessibleName(caption);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(place);
    return l;
}

QPushButton* NewPoolWizWindow::button(const QString& caption, const char* name, const QRect& place,
                                      std::function<void(Context&)> flow) {
    QPushButton* b = addButton(this, name, caption, place);
    connect(b, &QPushButton::clicked, this, [this, flow = std::move(flow)] { run(flow); });
    return b;
}

QLineEdit* NewPoolWizWindow::field(const char* name, QWidget* parent, const QRect& place,
                                   std::string& target) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    connect(edit, &QLineEdit::textEdited, this,
            [&target](const QString& text) { target = text.toStdString(); });
    return edit;
}

void NewPoolWizWindow::run(const std::function<void(Context&)>& flow) {
    runHandler(m_ctx.prompter, [&] {
        flow(m_ctx);
        m_ctx.windows.refreshAll();
    });
}

void NewPoolWizWindow::setTextIfChanged(QLineEdit* edit, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (edit->text() != value) {
        edit->setText(value);
    }
}

}  // namespace pelmora
