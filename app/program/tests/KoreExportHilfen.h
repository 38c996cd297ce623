#pragma once
// What the tests of the cost, demo and BMD 5.x exports share: the amount as those files write it,
// the toner the bookkeeper buys on a cost centre after the month, an account booked on a cost
// object alone, a split voucher typed into the booking entry, and a booking file of another
// program.

#include "app/program/tests/ErsterMonat.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "base/utils/PelkitStrUtils.h"

namespace koreexport {

// An amount with a decimal comma and no trailing zeros ("1010,63", "88,5", "-100").
inline QString ohneNullen(Currency c)
{
    QString t = cent(c).ToString(2);
    if (t.endsWith(QStringLiteral(".00")))
        t.chop(3);
    else if (t.endsWith(u'0'))
        t.chop(1);
    return t.replace(u'.', u',');
}

// 7600 set up for cost centre A1 and cost type KA1 as the bookkeeper does it, then a cash
// expense of 120 with that text typed into the booking entry on 23.01.2026 as "KA26002".
inline void tonerGekauft(TfmMainFibu& main, const QString& kassa, const QString& text, const std::function<void()>& vorher = {})
{
    kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("A1"), QStringLiteral("KA1"), true);
    if (vorher)
        vorher();
    ganzVerteilt(QStringLiteral("7600"));
    TfmBuchenD* bd = buchungserfassungOeffnen(main);
    ASSERT_NE(bd, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        belegTippen(bd, {QStringLiteral("23012026"), QStringLiteral("3"), QStringLiteral("KA26002"), QStringLiteral("7600"), kassa, QStringLiteral("120"), QString(), text}));
    bd->close();
    zurueckInDerHauptschleife();
}

// A G/L account like the template, booked on the cost object ktr and cost type koart alone (no
// cost centre), the whole amount distributed, as the bookkeeper sets its cost accounting up.
inline void kostentraegerKonto(const char* nr, const char* vorbild, const QString& ktr, const QString& koart)
{
    ASSERT_NO_FATAL_FAILURE(kontoWie(nr, vorbild));
    RunInTransaction([&] {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(QString::fromLatin1(nr));
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0) << nr;
        s.GetPB()->SetStatusFilter({});
        s.SKostenrechnung_Nr(kkKostentraeger);
        s.GetPB()->Update();
        const int32_t art = einfuegen<TBaseKostenart>([&](TBaseKostenart& a) {
            a.SCode(koart);
            a.SBezeichnung(QStringLiteral("Kostenart ") + koart);
        });
        const int32_t traeger = einfuegen<TBaseKostentraeger>([&](TBaseKostentraeger& t) {
            t.SCode(ktr);
            t.SBezeichnung(QStringLiteral("Kostenträger ") + ktr);
        });
        TBaseSachkontoKst v;
        v.Init();
        v.fSachkonto_ID = s.fID;
        v.fKostenart_ID = art;
        v.fKostentraeger_ID = traeger;
        v.fWert = Currency(100);
        v.GetPB()->Insert();
        ASSERT_EQ(v.GetPB()->status(), 0);
    });
}

// A counter line of a split voucher: its account, its gross amount and its text.
struct TSplitZeile {
    const char* konto;
    const char* brutto;
    const char* text;
};

// A split voucher typed into the booking entry as the bookkeeper types it: date, type and
// number; the main account on its side (F2 in the other account field switches split entry and
// leaves that side empty), its gross and text; then each counter line: its account, the gross
// clicked and typed over the rest proposed, its text. The line that balances ends the voucher.
inline void splitTippen(TfmBuchenD* d, const QStringList& kopf, bool hauptImSoll, const QString& haupt, const QString& brutto, const QString& text,
                        const std::vector<TSplitZeile>& zeilen)
{
    const auto weiter = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    const auto ueberschreiben = [](const QString& t) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, t);
    };
    // the gross amount typed, Enter up to the text, the text and Enter, which saves the line
    const auto betragUndText = [&](const QString& betrag, const QString& t) {
        QLineEdit* b = TfmBuchenD::ErsteZeile(d->beBrutto);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), b);
        ASSERT_NO_FATAL_FAILURE(ueberschreiben(betrag));
        for (int i = 0; i < 6 && QApplication::focusWidget() != d->edText; ++i)
            weiter();
        ASSERT_EQ(QApplication::focusWidget(), d->edText) << "Enter leads from the amount to the text";
        QTest::keyClicks(d->edText, t);
        weiter();
    };
    ASSERT_EQ(QApplication::focusWidget(), d->edBelegdatum);
    QTest::keyClick(d->edBelegdatum, Qt::Key_Home);
    for (const QString& f : kopf) {
        QTest::keyClicks(QApplication::focusWidget(), f);
        weiter();
    }
    ASSERT_EQ(QApplication::focusWidget(), d->edSoll);
    if (hauptImSoll) {
        ASSERT_NO_FATAL_FAILURE(ueberschreiben(haupt));
        weiter();
        ASSERT_EQ(QApplication::focusWidget(), d->edHaben);
        QTest::keyClick(d->edHaben, Qt::Key_F2);
    } else {
        QTest::keyClick(d->edSoll, Qt::Key_F2);
        ASSERT_EQ(QApplication::focusWidget(), d->edHaben);
        ASSERT_NO_FATAL_FAILURE(ueberschreiben(haupt));
        weiter();
    }
    QApplication::processEvents();
    ASSERT_EQ(d->windowTitle(), QStringLiteral("Buchungserfassung Splitt-Buchung"));
    ASSERT_NO_FATAL_FAILURE(betragUndText(brutto, text));
    ASSERT_TRUE(d->SplitEroeffnet()) << "the main line is stored and the voucher stays open";
    QLineEdit* gegen = hauptImSoll ? d->edHaben : d->edSoll;
    for (const TSplitZeile& z : zeilen) {
        SCOPED_TRACE(z.text);
        ASSERT_TRUE(d->SplitEroeffnet()) << "the voucher balanced before this line";
        weiter();
        ASSERT_EQ(QApplication::focusWidget(), gegen) << "the counter account";
        ASSERT_NO_FATAL_FAILURE(ueberschreiben(QString::fromLatin1(z.konto)));
        weiter();
        ASSERT_NO_FATAL_FAILURE(betragUndText(QString::fromLatin1(z.brutto), QString::fromUtf8(z.text)));
    }
    EXPECT_FALSE(d->SplitEroeffnet()) << "the last line balances the voucher";
}

// The bookkeeper's last days of the month: the cash taking of 26.01.2026 typed in split entry
// ("KA26010": 343 into the cash, 120 on 4000, 110 on 4010 and 113 on 4013 on the credit side
// alone), a repair of 60 from the cash on 7615, which is set up for cost object KT9 and cost type
// KA9 without cost centre ("KA26011"), and two repairs of 60 on 7615 split against 120 from the
// cash ("KA26012").
inline void kassaTage(TfmMainFibu& main, const QString& kassa)
{
    ASSERT_NO_FATAL_FAILURE(kostentraegerKonto("7615", "7600", QStringLiteral("KT9"), QStringLiteral("KA9")));
    TfmBuchenD* bd = buchungserfassungOeffnen(main);
    ASSERT_NE(bd, nullptr);
    ASSERT_NO_FATAL_FAILURE(splitTippen(bd, {QStringLiteral("26012026"), QStringLiteral("3"), QStringLiteral("KA26010")}, true, kassa, QStringLiteral("343"),
                                        QStringLiteral("Barverkauf"), {{"4000", "120", "Teil 20"}, {"4010", "110", "Teil 10"}, {"4013", "113", "Teil 13"}}));
    aktiv(bd);
    ASSERT_NO_FATAL_FAILURE(belegTippen(bd, {QStringLiteral("27012026"), QStringLiteral("3"), QStringLiteral("KA26011"), QStringLiteral("7615"), kassa,
                                             QStringLiteral("60"), QString(), QStringLiteral("Reparatur")}));
    aktiv(bd);
    ASSERT_NO_FATAL_FAILURE(splitTippen(bd, {QStringLiteral("28012026"), QStringLiteral("3"), QStringLiteral("KA26012")}, false, kassa, QStringLiteral("120"),
                                        QStringLiteral("Reparaturen"), {{"7615", "60", "Teil A"}, {"7615", "60", "Teil B"}}));
    bd->close();
    zurueckInDerHauptschleife();
}

// A line of a booking file as another program writes it.
inline QByteArray buchung(int lfnd, const char* belegart, const char* nr, const char* datum, const QString& soll, const QString& haben, const char* brutto,
                          const char* prozent, const char* text, const std::function<void(TVtlBewImpLine&)>& dazu = {})
{
    using F = TVtlBewImpLine;
    TVtlBewImpLine l;
    l.Setze(F::Satzart, QStringLiteral("J"));
    l.Setze(F::Lfnd_Nr, QString::number(lfnd));
    l.Setze(F::Belegdatum, QString::fromLatin1(datum));
    l.Setze(F::Belegart, QString::fromLatin1(belegart));
    l.Setze(F::Belegnummer, QString::fromLatin1(nr));
    l.Setze(F::Soll_Konto, soll);
    l.Setze(F::Haben_Konto, haben);
    l.Setze(F::Brutto, QString::fromLatin1(brutto));
    l.Setze(F::Mwst_Prozent, QString::fromLatin1(prozent));
    l.Setze(F::Buchungstext, QString::fromUtf8(text));
    if (dazu)
        dazu(l);
    return StrToAnsi(l.AsString()) + "\r\n";
}

// The document types a booking file of another program names, created where the client lacks them.
inline void belegartenDa(std::initializer_list<std::pair<int, const char*>> arten)
{
    for (const auto& [code, name] : arten) {
        bool da = false;
        TBaseBelegart b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0 && !da; b.GetPB()->Next())
            da = b.LBezeichnung().trimmed() == QLatin1String(name);
        if (!da)
            einfuegen<TBaseBelegart>([&](TBaseBelegart& neu) {
                neu.fCode = code;
                neu.SBezeichnung(QString::fromLatin1(name));
            });
    }
}

// The booking file written and read by the booking-file import; its protocol when it fails.
inline bool fremdImportieren(const QString& datei, const QByteArray& inhalt, QStringList& protokoll)
{
    qktest::writeAll(datei, inhalt);
    TBuchungsImportLauf lauf;
    const bool importiert = BuchungsImport::ImportiereDatei(datei, QString(), &lauf);
    protokoll = lauf.Protokoll;
    return importiert;
}

} // namespace koreexport
