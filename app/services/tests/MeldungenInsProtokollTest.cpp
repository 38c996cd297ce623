// The message dialogs of an unattended run: while the run lasts each goes to the protocol at its
// level and gets the answer that changes nothing, without a dialog; afterwards they ask again.

#include "app/services/MeldungenInsProtokoll.h"
#include "app/services/ProtokollBroadcast.h"

#include "base/forms/UiServices.h"
#include "base/utils/LogUtils.h"

#include <gtest/gtest.h>

namespace {

// Gives the texts in the order the log holds them, so a comparison with a list covers order, count
// and wording at once.
QStringList zeilen(TLogHeader& log)
{
    QStringList z;
    for (int i = 0; i < log.Count(); ++i)
        z << log.GetItem(i)->text();
    return z;
}

TEST(MeldungenInsProtokoll, EachMessageGoesToTheProtocolAtItsLevelWithTheAnswerThatChangesNothing)
{
    // Stands behind the redirection: a dialog that slipped past it would leave an entry in this
    // log, which has to be empty after the block.
    TScriptedUiScope ui;
    TProtokollBroadcastRecv empfaenger(ProtokollStufeHoeher);
    // Where there is a choice, the expected answer is the one that commits to least: Cancel before
    // No, No before Yes. A lone Yes button offers no such answer, so the result is mrNone.
    const struct {
        TMsgDlgButtons knoepfe;
        int antwort;
    } dialoge[] = {
        {mbOKOnly, mrOk},
        {mbYesNo, mrNo},
        {mbYesNoCancel, mrCancel},
        {mbOKCancel, mrCancel},
        {MsgBtn(mbAbort) | MsgBtn(mbRetry) | MsgBtn(mbIgnore), mrAbort},
        {MsgBtn(mbYes), mrNone},
    };
    const struct {
        unsigned flags;
        int antwort;
    } boxen[] = {
        {MB_OK | MB_ICONWARNING, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_YESNOCANCEL, IDCANCEL}, {MB_OKCANCEL, IDCANCEL}, {0x5, IDCANCEL}, {0x2, 3},
    };
    {
        // The block is the run: the redirection ends when this object is destroyed at the closing
        // brace, and the checks behind it see the normal dialogs.
        const TMeldungenInsProtokoll umleitung(ProtokollStufeHoeher);
        for (const auto& d : dialoge)
            EXPECT_EQ(UiServices().MessageDlg(QStringLiteral("Dialog %1").arg(d.knoepfe), mtWarning, d.knoepfe, 0), d.antwort) << d.knoepfe;
        for (const auto& b : boxen)
            EXPECT_EQ(UiServices().MessageBox(QStringLiteral("Box %1").arg(b.flags), QStringLiteral("Frage"), b.flags), b.antwort) << b.flags;
        // Starts as true so that the check below proves the call itself cleared it.
        bool ticked = true;
        EXPECT_EQ(UiServices().MessageDlgHaken(QStringLiteral("Mit Haken"), mtConfirmation, mbYesNo, QStringLiteral("Nicht mehr fragen"),
                                               mbYesNo, ticked),
                  mrNo);
        EXPECT_FALSE(ticked);
    }
    EXPECT_TRUE(ui.services.Log().isEmpty()) << ui.services.Log().join(u'\n').toStdString();
    QStringList erwartet;
    for (const auto& d : dialoge)
        erwartet << QStringLiteral("Dialog %1").arg(d.knoepfe);
    // A message box has a caption, which goes in front of its text: flags 0x5 give "Frage: Box 5".
    // The dialogs above have none and appear with their bare text.
    for (const auto& b : boxen)
        erwartet << QStringLiteral("Frage: Box %1").arg(b.flags);
    erwartet << QStringLiteral("Mit Haken");
    EXPECT_EQ(zeilen(empfaenger.Log()), erwartet);
    // The run is over: the user is asked again.
    ui.services.ExpectMessage(QStringLiteral("Danach"), mrYes);
    EXPECT_EQ(UiServices().MessageDlg(QStringLiteral("Danach"), mtConfirmation, mbYesNo, 0), mrYes);
    // Nothing pending means the scripted answer was used up, so the question did reach the user
    // interface.
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST(MeldungenInsProtokoll, ALowerLevelStaysOutOfAProtocolOfHigherMessages)
{
    TScriptedUiScope ui;
    TProtokollBroadcastRecv empfaenger(ProtokollStufeHoeher);
    {
        // The receiver takes the higher level, the redirection writes at the standard one: the
        // message is missing from the protocol and still opens no dialog.
        const TMeldungenInsProtokoll umleitung(ProtokollStufeStandard);
        UiServices().MessageDlg(QStringLiteral("nur Ablauf"), mtInformation, mbOKOnly, 0);
    }
    EXPECT_TRUE(zeilen(empfaenger.Log()).isEmpty());
    EXPECT_TRUE(ui.services.Log().isEmpty());
}

} // namespace
