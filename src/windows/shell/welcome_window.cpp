/*
 * Builds the first-run greeting as a fixed-size, non-modal dialog that stays above other windows.
 * Four framed panels form the background, and the labels and the button sit on top of them. Every
 * size and place goes through twipsToPixels or twipsRect. The button calls the callback given to
 * the constructor and then hides the dialog, while Escape is swallowed, so only the button and the
 * close box end the greeting.
 */
#include "windows/shell/welcome_window.h"
#include "windows/shell/design_units.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace pelmora {

namespace {

// A bordered coloured frame named panel<index>, square or with 8-pixel corners. It takes no mouse
// events, so clicks on it go to the window beneath.
void addShape(QWidget* parent, int index, const QColor& fill, bool rounded, const QRect& place) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(QStringLiteral("panel%1").arg(index));
    shape->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid black; "
                                        "border-radius: %2px; }")
                             .arg(fill.name())
                             .arg(rounded ? 8 : 0));
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    shape->setGeometry(place);
}

// Labels show their text as plain text, never as rich text, and carry it as their accessible name.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QFont& f,
                 const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(f);
    label->setGeometry(place);
    return label;
}

}  // namespace

WelcomeWindow::WelcomeWindow(std::function<void()> startNewPool, QWidget* parent)
    : QDialog(parent), m_startNewPool(std::move(startNewPool)) {
    setObjectName(QStringLiteral("welcomeWindow"));
    setWindowTitle(QStringLiteral("Welcome"));
    // CustomizeWindowHint with only the title and close hints leaves the frame just a title bar
    // and a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(twipsToPixels(5340), twipsToPixels(3945));
    move(twipsToPixels(5895), twipsToPixels(3615));

    // Panels are made before the labels and button because later siblings are drawn on top. The
    // Welcome label at x 1410..5115, y 90..765 lies inside panel 2 (1260..5265, 60..945), and the
    // other labels and the button lie inside panel 3.
    addShape(this, 0, QColor(0, 0, 128), true, twipsRect(60, 960, 1155, 2955));
    addShape(this, 1, QColor(0, 0, 192), true, twipsRect(60, 60, 1155, 885));
    addShape(this, 2, QColor(0, 0, 255), true, twipsRect(1260, 60, 4005, 885));
    addShape(this, 3, Qt::white, false, twipsRect(1260, 960, 4005, 2955));

    QFont heavy = designFont(QStringLiteral("Arial Black"), 26.25);
    heavy.setWeight(QFont::Black);
    QLabel* welcome = addLabel(this, "welcomeLabel", QStringLiteral("Welcome!"), heavy,
                               twipsRect(1410, 90, 3705, 675));
    welcome->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // White text, to stand out on the blue of panel 2.
    QPalette p = welcome->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    welcome->setPalette(p);

    addLabel(this, "programNameLabel", QStringLiteral("Pelmora"),
             designFont(QStringLiteral("Arial"), 15.75), twipsRect(1350, 1080, 3375, 405));

    QLabel* text = addLabel(
        this, "getStartedText",
        QStringLiteral("Need to get started?  Click on the button below to start a new Pool.  "
                       "Follow the steps in the \"New Pool Wizard\" and you will have your pool "
                       "ready to go in just a few minutes!"),
        designFont(QStringLiteral("MS Sans Serif"), 12), twipsRect(1320, 1650, 3795, 1575));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* button = new QPushButton(QStringLiteral("Get Started"), this);
    button->setObjectName(QStringLiteral("getStartedButton"));
    button->setAccessibleName(button->text());
    button->setGeometry(twipsRect(3600, 3270, 1425, 405));
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &WelcomeWindow::getStarted);
}

void WelcomeWindow::getStarted() {
    // The callback may be empty; the greeting is hidden either way.
    if (m_startNewPool) {
        m_startNewPool();
    }
    hide();
}

void WelcomeWindow::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the greeting; only its close box and "Get Started" do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Other keys keep the dialog's own handling, so Enter still reaches the default button.
    QDialog::keyPressEvent(event);
}

}  // namespace pelmora
