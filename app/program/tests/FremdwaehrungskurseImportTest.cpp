// The central bank's reference rates reach the client's dated rates from the menu "Extras >
// Import > Sonstige > Fremdwährungskurse" with their closing message, and unattended from the
// command line, whose run fails for its scheduler when the feed delivered nothing.

#include "app/program/tests/UnbeaufsichtigterLauf.h"

#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/DMandantBase.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QFile>
#include <QtGui/QAction>

namespace {

const QByteArray kFeed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
                         "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n<Cube>\n"
                         "<Cube time='2026-12-30'><Cube currency='USD' rate='1.0845'/><Cube currency='CHF' rate='0.93125'/>"
                         "<Cube currency='XXX' rate='2.5'/></Cube>\n</Cube>\n</gesmes:Envelope>\n";

class FremdwaehrungskurseImport : public UnbeaufsichtigterLauf {
protected:
    // The dated buying and selling rate of a currency on 30.12.2026, "-" without one.
    static QString kurs(const QString& code)
    {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4, 9});
        w.SetKeyWaehrung(code);
        w.GetPB()->Get(5);
        if (w.GetPB()->status() != 0)
            return QStringLiteral("keine Währung");
        TBaseWaehrungKurs k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyWaehrung_Datum(w.fID, TDateTime::EncodeDate(2026, 12, 30));
        k.GetPB()->Get(5);
        if (k.GetPB()->status() != 0)
            return QStringLiteral("-");
        return QStringLiteral("%1/%2").arg(k.fAnkaufskurs, 0, 'f', 6).arg(k.fVerkaufskurs, 0, 'f', 6);
    }
};

} // namespace

TEST_F(FremdwaehrungskurseImport, TheMenuAndTheCommandLineStoreTheDaysRatesAndAnEmptyFeedFailsTheRun)
{
    bool html = false;
    qktest::LoopbackHttpServer server([&](const qktest::HttpRequest&) {
        return html ? qktest::HttpReply(200, "<html></html>", "text/html") : qktest::HttpReply(200, kFeed, "text/xml");
    });
    FremdwaehrungskurseHost = server.address();

    // From the menu: the rates of the day, each at six decimals, and the closing message.
    QStringList vorher, nachher;
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // The client keeps the two currencies it trades in.
                  BeginTransaction();
                  for (const auto& [code, name] : {std::pair {840, "USD"}, std::pair {756, "CHF"}}) {
                      TBaseWaehrung w;
                      w.Init();
                      w.fCode = code;
                      w.SBezeichnung(QString::fromLatin1(name));
                      w.SFaktor_Nr(wfEins);
                      w.GetPB()->Insert();
                  }
                  EndTransaction();
                  vorher = {kurs(QStringLiteral("USD")), kurs(QStringLiteral("CHF"))};
                  ui.services.ExpectMessage(QStringLiteral("Die Fremdwährungskurse wurden erfolgreich importiert."), mrOk);
                  auto* a = main.findChild<QAction*>(QStringLiteral("acImportFremdwaehrungskurse"));
                  ASSERT_NE(a, nullptr);
                  a->trigger();
                  QApplication::processEvents();
                  nachher = {kurs(QStringLiteral("USD")), kurs(QStringLiteral("CHF"))};
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(vorher, (QStringList {QStringLiteral("-"), QStringLiteral("-")}));
    EXPECT_EQ(nachher, (QStringList {QStringLiteral("1.084500/1.084500"), QStringLiteral("0.931250/0.931250")}));

    // Unattended: the same import without a dialog, exit code 0.
    EXPECT_EQ(lauf({QStringLiteral("-FREMDWAEHRUNGSKURSEIMPORTIEREN")}), 0) << fehler.toStdString();
    EXPECT_EQ(ui.services.Pending(), 0);
    // A feed that is no rate document: exit code 2 and the reason in the caller's file.
    html = true;
    EXPECT_EQ(lauf({QStringLiteral("-FREMDWAEHRUNGSKURSEIMPORTIEREN")}), 2);
    EXPECT_TRUE(fehler.contains(QStringLiteral("Der Import der Fremdwährungskurse war nicht erfolgreich!"))) << fehler.toStdString();
    EXPECT_EQ(ui.services.Pending(), 0) << "no message box waits for nobody";
}
