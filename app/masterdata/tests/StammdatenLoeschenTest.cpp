// Unused master data removed in bulk from the main menu: records in use stay untouched (not
// marked deleted), a customer's address goes along unless it is also a vendor, and nothing is
// removed without the backup confirmed.

#include "StammFenster.h"

#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FStammdatenLoeschen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QCheckBox>

#include <set>
#include <vector>

namespace {

using stammtest::StammFenster;
using stammtest::kJa;
using stammtest::kNein;


class StammdatenLoeschen : public StammFenster {
protected:
    // A customer has no id of its own here: it is found through its address, so the address id is
    // handed back and lookups need the key "Adresse_ID". Account number and matchcode are derived
    // from that id, e.g. address 7 gives 20007 and "K7", which keeps them distinct as long as an
    // address is used once.
    static int32_t kunde(int32_t adresseID)
    {
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
            k.fAdresse_ID = adresseID;
            k.SKtonr(QString::number(20000 + adresseID));
            k.SAdresse_Matchcode(QStringLiteral("K") + QString::number(adresseID));
        });
        return adresseID;
    }
    // The id must fit the named key: the default "ID" suits addresses and accounts, while for a
    // value from kunde() "Adresse_ID" has to be passed.
    template <class R>
    static bool da(int32_t id, const char* schluessel = "ID")
    {
        return StammRecordZuID(R::StaticClass(), id, schluessel) != nullptr;
    }
    TfmStammdatenLoeschen* oeffnen()
    {
        // value() yields an empty entry for a name that is not registered, so it is checked before
        // it is called.
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miExtrasSonstigesStammdatenloeschen"));
        EXPECT_TRUE(befehl);
        if (!befehl)
            return nullptr;
        befehl(main);
        QApplication::processEvents();
        // The command returns no pointer to its window, so the dialog is searched among the
        // application's widgets. The visibility check passes over a closed dialog that has not
        // been destroyed yet. Callers must check the result for null before using it.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<TfmStammdatenLoeschen*>(w); d && d->isVisible())
                return d;
        ADD_FAILURE() << "no dialog";
        return nullptr;
    }
};

TEST_F(StammdatenLoeschen, UnusedRecordsGoAndRecordsInUseStay)
{
    const int32_t beideRollen = Adresse("Kunde und Lieferant", true, true);
    const int32_t nurKunde = Adresse("Nur Kunde", true, false);
    const int32_t frei = Adresse("Frei", false, false);
    // Carries the customer flag but gets no customer record, which separates it from nurKunde: the
    // customers' removal does not reach it and the addresses' removal has to leave it.
    const int32_t markiert = Adresse("Als Kunde markiert", true, false);
    const int32_t k1 = kunde(beideRollen), k2 = kunde(nurKunde);
    int32_t konto = 0;
    const int32_t gebucht = Sachkonto("2700", &konto);
    const int32_t unbebucht = Sachkonto("2710");
    // The movement refers to the id received through &konto, not to the one Sachkonto() returns;
    // the returned id is the one used to look up the TBaseSachkonto record.
    qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.fKonto_ID = konto; });

    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    Taste(d->cbSachkonten, Qt::Key_Space);
    Taste(d->cbKunden, Qt::Key_Space);
    Taste(d->cbAdressen, Qt::Key_Space);

    // Declining the backup question removes nothing.
    ui.services.ExpectMessage(QStringLiteral("Eine aktuelle Sicherung dieses Mandanten wurde erstellt?"), kNein);
    ui.services.ExpectMessage(QStringLiteral("Sie müssen vorher eine Sicherung dieses Mandanten erstellen!"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(da<TBaseKunde>(k1, "Adresse_ID") && da<TBaseKunde>(k2, "Adresse_ID") && da<TBaseSachkonto>(unbebucht) && da<TBaseAdresse>(frei));

    // The dialog is still open with its three kinds ticked, so pressing OK again is enough to
    // repeat the question.
    ui.services.ExpectMessage(QStringLiteral("Eine aktuelle Sicherung dieses Mandanten wurde erstellt?"), kJa);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "no failure to report";
    EXPECT_FALSE(da<TBaseKunde>(k1, "Adresse_ID"));
    EXPECT_TRUE(da<TBaseAdresse>(beideRollen)) << "the address of a vendor too stays";
    EXPECT_FALSE(da<TBaseKunde>(k2, "Adresse_ID"));
    EXPECT_FALSE(da<TBaseAdresse>(nurKunde)) << "the customer's own address goes along";
    EXPECT_FALSE(da<TBaseAdresse>(frei));
    EXPECT_TRUE(da<TBaseAdresse>(markiert)) << "addresses flagged as customer are not the addresses' kind";
    EXPECT_FALSE(da<TBaseSachkonto>(unbebucht));
    // Being found is not enough: a record that was marked deleted on the way would differ from one
    // left untouched, so the flag is read as well.
    auto s = StammRecordZuID(TBaseSachkonto::StaticClass(), gebucht);
    ASSERT_NE(s, nullptr) << "a booked account stays";
    EXPECT_FALSE(bool(static_cast<TBaseSachkonto*>(s.get())->fGeloescht)) << "and is not marked deleted";
    d->close();
    QApplication::processEvents();
}

// Many records go under shared commits: a booked account among them is kept back without taking
// back the others, wherever it stands (first, inside, last and side by side), and no failure is
// reported for it.
TEST_F(StammdatenLoeschen, RecordsInUseAmongManyStayAndTheOthersGo)
{
    constexpr int kAnzahl = 300;
    // Nine positions out of 300: 0 and 299 at the ends, 5 with 6 and 100 to 102 as neighbours, 13
    // and 200 alone. That leaves 291 accounts to go.
    const std::set<int> gebucht {0, 5, 6, 13, 100, 101, 102, 200, kAnzahl - 1};
    std::vector<int32_t> ids;
    for (int i = 0; i < kAnzahl; ++i) {
        int32_t konto = 0;
        // The accounts are numbered 4000 to 4299 and ids[i] belongs to 4000 + i, which the check
        // below relies on. The temporary QByteArray lives until the end of the full expression, so
        // its constData() is valid during the call.
        ids.push_back(Sachkonto(QByteArray::number(4000 + i).constData(), &konto));
        if (gebucht.count(i))
            qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.fKonto_ID = konto; });
    }
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    Taste(d->cbSachkonten, Qt::Key_Space);
    ui.services.ExpectMessage(QStringLiteral("Eine aktuelle Sicherung dieses Mandanten wurde erstellt?"), kJa);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "no failure to report";
    for (int i = 0; i < kAnzahl; ++i) {
        auto s = StammRecordZuID(TBaseSachkonto::StaticClass(), ids[size_t(i)]);
        if (gebucht.count(i)) {
            ASSERT_NE(s, nullptr) << "booked account " << i << " stays";
            EXPECT_FALSE(bool(static_cast<TBaseSachkonto*>(s.get())->fGeloescht)) << i;
        } else {
            EXPECT_EQ(s, nullptr) << "unbooked account " << i << " goes";
        }
    }
    d->close();
    QApplication::processEvents();
}

// Customers each with their account: unused ones go with address and account, a customer whose
// account carries a movement or an open item stays whole and unmarked wherever it stands among
// the others, and the address of a customer that is also a vendor stays with its vendor flag.
TEST_F(StammdatenLoeschen, AMixedSetOfCustomersLosesExactlyTheUnusedOnes)
{
    constexpr int kAnzahl = 40;
    // The two sets share no index, so eight customers stay and 32 go. Neighbours occur within one
    // set (9 and 10) and across both (25 and 26). Index 30, the vendor, is in neither: its
    // customer goes while its address stays.
    const std::set<int> mitBewegung {0, 9, 10, 25};
    const std::set<int> mitOP {3, 17, 26, kAnzahl - 1};
    const int auchLieferant = 30;
    struct Satz {
        int32_t adresse = 0, konto = 0;
    };
    std::vector<Satz> saetze;
    for (int i = 0; i < kAnzahl; ++i) {
        Satz s;
        s.adresse = kunde(Adresse(QByteArray("Kunde ").append(QByteArray::number(i)).constData(), true, i == auchLieferant));
        // The account is tied to the customer by fKunde_Adresse_ID and has the same number that
        // kunde() gave, e.g. 20007 for address 7.
        s.konto = qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) {
            k.SKtonr(QString::number(20000 + s.adresse));
            k.SKontoart_Nr(kaKundenkonto);
            k.fKunde_Adresse_ID = s.adresse;
        })->fID;
        if (mitBewegung.count(i))
            qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.fKonto_ID = s.konto; });
        if (mitOP.count(i))
            qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& o) {
                o.fKonto_ID = s.konto;
                o.SKontoart_Nr(kaKundenkonto);
                o.SOP_Nummer(QStringLiteral("R%1").arg(i));
            });
        saetze.push_back(s);
    }
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    Taste(d->cbKunden, Qt::Key_Space);
    ui.services.ExpectMessage(QStringLiteral("Eine aktuelle Sicherung dieses Mandanten wurde erstellt?"), kJa);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "no failure to report";
    std::set<int32_t> erwartet;
    for (int i = 0; i < kAnzahl; ++i) {
        const Satz& s = saetze[size_t(i)];
        const bool verwendet = mitBewegung.count(i) || mitOP.count(i);
        auto k = StammRecordZuID(TBaseKunde::StaticClass(), s.adresse, "Adresse_ID");
        auto a = StammRecordZuID(TBaseAdresse::StaticClass(), s.adresse);
        if (verwendet) {
            erwartet.insert(s.adresse);
            ASSERT_NE(k, nullptr) << "customer " << i << " in use stays";
            EXPECT_FALSE(bool(static_cast<TBaseKunde*>(k.get())->fGeloescht)) << i;
            ASSERT_NE(a, nullptr) << i;
            EXPECT_FALSE(bool(static_cast<TBaseAdresse*>(a.get())->fGeloescht)) << i;
            EXPECT_TRUE(da<TBaseKonto>(s.konto)) << "the account of customer " << i << " stays";
        } else {
            EXPECT_EQ(k, nullptr) << "unused customer " << i << " goes";
            EXPECT_FALSE(da<TBaseKonto>(s.konto)) << "with its account " << i;
            if (i == auchLieferant) {
                ASSERT_NE(a, nullptr) << "the address of a vendor too stays";
                EXPECT_TRUE(bool(static_cast<TBaseAdresse*>(a.get())->fIst_Lieferant));
            } else {
                EXPECT_EQ(a, nullptr) << "and its address " << i;
            }
        }
    }
    // Nothing else went or stayed: the customers left are exactly those in use.
    std::set<int32_t> uebrig;
    // Walks the customers left in the table instead of asking for known ids, so a customer too
    // many or too few shows up. The loop ends when status() is no longer 0.
    TBaseKunde k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        uebrig.insert(k.fAdresse_ID);
    EXPECT_EQ(uebrig, erwartet);
    // Four movements and four open items were inserted. Counting them again shows that the removal
    // did not clear a customer's way by taking its postings.
    int bewegungen = 0, posten = 0;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        ++bewegungen;
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        ++posten;
    EXPECT_EQ(bewegungen, int(mitBewegung.size()));
    EXPECT_EQ(posten, int(mitOP.size()));
    d->close();
    QApplication::processEvents();
}

TEST_F(StammdatenLoeschen, WithoutAKindChosenNothingIsAsked)
{
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    // Gives the key press for OK a target inside the dialog without ticking the box.
    Fokus(d->cbKunden);
    ui.services.ExpectMessage(QStringLiteral("Mindestens eine Stammdatenart muss ausgewählt sein."), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    d->close();
    QApplication::processEvents();
}

} // namespace
