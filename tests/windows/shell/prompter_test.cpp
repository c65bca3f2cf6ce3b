/*
 * Drives QtPrompter's real Qt dialogs: whenShown queues a zero-delay timer that finds the active
 * modal dialog once the prompter call has opened it, inspects and answers it, and the test then
 * checks what the call returned. The refresh callback handed to the prompter is counted, and each
 * count checked equals the number of dialogs shown. Other cases cover the static helpers that turn
 * bar-separated filter strings into Qt name filters and set up a save dialog. The last case calls
 * dismissAll, after which each question gets the answer of its Cancel without any dialog
 * appearing.
 */
#include "windows/shell/qt_prompter.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace pelmora {
namespace {

// Runs `act` on the modal dialog once it is up.
template <typename Dialog, typename Act>
void whenShown(Act act) {
    // A zero-delay timer fires only inside a running event loop, here the dialog's own modal loop,
    // so it must be queued before the blocking prompter call; a failed assertion leaves only the
    // lambda, and the dialog then stays open.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

class PrompterTest : public ::testing::Test {
protected:
    int refreshes = 0;
    QtPrompter prompter{[this] { ++refreshes; }};
};

TEST_F(PrompterTest, MessageBoxShowsTheButtonsAskedForAndGivesTheAnswer) {
    struct Case {
        Buttons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton pressed;
        Answer answer;
    };
    // Each row gives the buttons asked for, the standard buttons the box must show, the one
    // clicked and the answer expected; OkCancel with Cancel clicked must give Answer::Cancel.
    const Case cases[] = {
        {Buttons::Ok, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok},
        {Buttons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
         Answer::Cancel},
        {Buttons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, Answer::Ok},
        {Buttons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, Answer::No},
        {Buttons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, Answer::Yes},
    };
    for (const Case& c : cases) {
        QString title;
        QString text;
        QMessageBox::StandardButtons shown;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            shown = box->standardButtons();
            box->button(c.pressed)->click();
        });
        EXPECT_EQ(prompter.message("Save it anyway?  <b>", c.buttons), c.answer);
        EXPECT_EQ(title, "Pelmora");
        EXPECT_EQ(text, "Save it anyway?  <b>");
        EXPECT_EQ(shown, c.shown);
    }
    // Five cases, five boxes shown, five refreshes.
    EXPECT_EQ(refreshes, 5);
}

// The question about picks a killed run left: Restore and Discard answer it; Escape and
// the close box put it off to the next start.
TEST_F(PrompterTest, RestoreQuestionIsPutOffByEscapeAndTheCloseBox) {
    // Button labels may carry '&' shortcut markers, so they are removed before comparing.
    const auto buttonNamed = [](QMessageBox* box, const QString& text) -> QAbstractButton* {
        for (QAbstractButton* b : box->buttons()) {
            if (b->text().remove(QLatin1Char('&')) == text) {
                return b;
            }
        }
        return nullptr;
    };
    const struct {
        const char* way;
        std::function<void(QMessageBox*)> answer;
        Answer expected;
    } cases[] = {
        {"Restore", [&](QMessageBox* box) { buttonNamed(box, "Restore")->click(); },
         Answer::Restore},
        {"Discard", [&](QMessageBox* box) { buttonNamed(box, "Discard")->click(); },
         Answer::Discard},
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, Answer::Cancel},
        {"close box", [](QMessageBox* box) { box->close(); }, Answer::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        QStringList shown;
        bool stayed = false;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) {
                if (b->isVisibleTo(box)) {
                    shown << b->text().remove(QLatin1Char('&'));
                }
            }
            c.answer(box);
            // A box that ignored the answer is ended with Discard, the answer it must not
            // give.
            QTimer::singleShot(100, [&, guarded = QPointer<QMessageBox>(box)] {
                if (guarded != nullptr && guarded->isVisible()) {
                    stayed = true;
                    buttonNamed(guarded, "Discard")->click();
                }
            });
        });
        EXPECT_EQ(prompter.message("Restore them?", Buttons::RestoreDiscard), c.expected);
        EXPECT_FALSE(stayed);
        shown.sort();
        // Exactly Restore and Discard must be visible; sorting removes any dependence on button
        // order.
        EXPECT_EQ(shown, (QStringList{"Discard", "Restore"}));
    }
}

TEST_F(PrompterTest, MessageBoxCarriesItsOwnTitle) {
    QString title;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    // The third argument replaces the title "Pelmora" that a box gets without it.
    prompter.message("Text", Buttons::OkCancel, "Continue Loading?");
    EXPECT_EQ(title, "Continue Loading?");
}

TEST_F(PrompterTest, InputBoxGivesTheTextOrEmptyOnCancel) {
    QPoint topLeft;
    QString shownDefault;
    whenShown<QInputDialog>([&](QInputDialog* d) {
        topLeft = d->pos();
        shownDefault = d->textValue();
        EXPECT_EQ(d->windowTitle(), "Pelmora Setup");
        EXPECT_EQ(d->labelText(), "Directory?");
        d->setTextValue(QStringLiteral("/home/pat/Données/"));
        d->accept();
    });
    EXPECT_EQ(prompter.input("Directory?", "Pelmora Setup", "/home/pat/BracketData/",
                             InputPlacement::TopLeftAtScreenCentre),
              "/home/pat/Données/");
    EXPECT_EQ(shownDefault, "/home/pat/BracketData/");
    // TopLeftAtScreenCentre puts the dialog's top-left corner at the centre of the primary screen.
    EXPECT_EQ(topLeft, QGuiApplication::primaryScreen()->geometry().center());

    whenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
    // A rejected input gives an empty string.
    EXPECT_EQ(prompter.input("Name?", "Add", "Player 7"), "");
    EXPECT_EQ(refreshes, 2);
}

TEST(PrompterFilters, BarSeparatedFilterBecomesNameFilters) {
    // A "|" splits name from patterns, further pairs are joined with ";;", a ";" between patterns
    // becomes a space, and an empty filter stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Bracket Files|*.bkt", "Bracket Files (*.bkt)"},
        {"Bracket Files|*.bkt|All Files|*.*", "Bracket Files (*.bkt);;All Files (*.*)"},
        {"Text|*.txt;*.bkt", "Text (*.txt *.bkt)"},
        {"", ""},
    };
    for (auto [filter, expected] : cases) {
        EXPECT_EQ(QtPrompter::nameFilters(filter), QString::fromLatin1(expected)) << filter;
    }
}

TEST_F(PrompterTest, SaveDialogIsSetUpAsAsked) {
    QFileDialog dialog;
    // Qt's own dialog is used, so the settings read back below come from a widget the test can
    // inspect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QString dir = QDir::tempPath();
    QtPrompter::configureSaveDialog(
        dialog, {"Save Bracket As", "Bracket Files|*.bkt", ".bkt", dir.toStdString(), "Jim"});
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.windowTitle(), "Save Bracket As");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Bracket Files (*.bkt)"});
    EXPECT_EQ(dialog.defaultSuffix(), "bkt");
    // No Delete, Rename or New Folder of its own: a pool folder cannot go from here.
    EXPECT_TRUE(dialog.testOption(QFileDialog::ReadOnly));
    // Paths are compared in canonical form, so a temp path reached through a link still matches.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir).canonicalPath());

    whenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(prompter.saveFile({"Save", "Bracket Files|*.bkt", ".bkt", dir.toStdString(), ""}),
              std::nullopt);
    // One dialog was shown, so one refresh.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(PrompterTest, DismissedDialogsAnswerAsCancelAndLaterOnesAreNotShown) {
    // A message box open inside an input box, both dismissed at once: each gives the
    // answer of its Cancel.
    std::string outer = "untouched";
    Answer inner = Answer::Yes;
    // The message box opens while the input dialog's loop is running; dismissAll, called from
    // inside the message box, must close both, giving No for the YesNo box and an empty string for
    // the input.
    whenShown<QInputDialog>([&](QInputDialog* input) {
        input->setTextValue(QStringLiteral("typed"));
        whenShown<QMessageBox>([&](QMessageBox*) { prompter.dismissAll(); });
        inner = prompter.message("Save it anyway?", Buttons::YesNo);
    });
    outer = prompter.input("Name?", "Player name", "Ann");
    EXPECT_EQ(inner, Answer::No);
    EXPECT_EQ(outer, "");
    EXPECT_TRUE(prompter.dismissed());

    // From now on nothing is shown: a dialog would have to be answered by the timer.
    bool shown = false;
    // If any dialog does open, the timer records and closes it, so a failure ends in a wrong
    // answer rather than a hang.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    // Each call must return its Cancel answer: Cancel for OkCancel, Ok for a lone Ok, No for
    // YesNo, an empty string and no file.
    EXPECT_EQ(prompter.message("OK?", Buttons::OkCancel), Answer::Cancel);
    EXPECT_EQ(prompter.message("Done."), Answer::Ok);
    EXPECT_EQ(prompter.message("Sure?", Buttons::YesNo), Answer::No);
    EXPECT_EQ(prompter.input("Name?", "Player name", "Ann"), "");
    EXPECT_EQ(prompter.saveFile({"Save As...", "Bracket Files|*.bkt", ".bkt", "", "Ann"}),
              std::nullopt);
    // Pumping events lets the watchdog timer run even though no dialog started a loop of its own.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace pelmora
