// The description editor ("Text") worked by keys: the text given in is shown with tool bar,
// ruler and status bar, OK (F12) hands the edited text back, Esc leaves it, and a text emptied
// down to no plain text comes back empty.

#include "app/structureeditors/FRichTextEditor.h"

#include "base/controls/CCtrlsRich.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

const QByteArray kVorher = QByteArrayLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Umsatz laut Kassa}");

// Types into the dialog's text as the user would: the caret at the end, then the keys.
void tippen(TfmRichTextEditor* d, const std::function<void(QWidget*)>& tasten)
{
    QApplication::setActiveWindow(d);
    QWidget* edit = d->reText->ReEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    tasten(edit);
}

TEST(RichTextEditor, OkHandsBackTheEditedTextAndEscLeavesIt)
{
    TScriptedUiScope ui;
    QByteArray text = kVorher;
    ui.services.ExpectModal(QStringLiteral("fmRichTextEditor"), [](TFormBase* f) {
        auto* d = static_cast<TfmRichTextEditor*>(f);
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Text"))) << d->windowTitle().toStdString();
        EXPECT_TRUE(d->reText->ToolBar());
        EXPECT_TRUE(d->reText->Ruler());
        EXPECT_TRUE(d->reText->StatusBar());
        EXPECT_EQ(d->reText->ReEdit()->toPlainText().trimmed(), QStringLiteral("Umsatz laut Kassa"));
        tippen(d, [](QWidget* e) { QTest::keyClicks(e, QStringLiteral(" und Bank")); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    ASSERT_TRUE(RichTextBearbeiten(nullptr, text));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(RTFToPlain(text).trimmed(), QStringLiteral("Umsatz laut Kassa und Bank"));

    const QByteArray gespeichert = text;
    ui.services.ExpectModal(QStringLiteral("fmRichTextEditor"), [](TFormBase* f) {
        auto* d = static_cast<TfmRichTextEditor*>(f);
        tippen(d, [](QWidget* e) { QTest::keyClicks(e, QStringLiteral(" verworfen")); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(RichTextBearbeiten(nullptr, text));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(text, gespeichert) << "Esc leaves the caller's text";
}

TEST(RichTextEditor, ATextWithoutPlainTextComesBackEmpty)
{
    TScriptedUiScope ui;
    QByteArray text = kVorher;
    ui.services.ExpectModal(QStringLiteral("fmRichTextEditor"), [](TFormBase* f) {
        auto* d = static_cast<TfmRichTextEditor*>(f);
        tippen(d, [](QWidget* e) {
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, QStringLiteral("   "));
        });
        EXPECT_EQ(d->reText->ReEdit()->toPlainText(), QStringLiteral("   "));
        QTest::keyClick(d->nbOk, Qt::Key_Space);
    });
    ASSERT_TRUE(RichTextBearbeiten(nullptr, text));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

} // namespace
