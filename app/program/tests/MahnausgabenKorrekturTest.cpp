// Family one, step 114 on the program's real start: a client whose corrections stand just before
// it gets the output records of its customers' dunning letters (list 111) as the older versions
// printed them, and its own dunning forms as specific copies of list 111.

#include "ProgrammStart.h"
#include "app/program/tests/PaketPartner.h"

#include "app/clientconversion/MandantKorrekturen.h"
#include "base/records/BaseRecords.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/ListenIDs.h"

#include <map>
#include <tuple>

using namespace programmstart;

namespace {

// Three segments' worth of bytes that no two forms share by chance.
QByteArray koerper(char saat)
{
    QByteArray b;
    for (int i = 0; i < 40000; ++i)
        b.append(char(saat + i % 251));
    return b;
}

QByteArray koerperVon(TFormular& f)
{
    TMultiRecStream s(&f, TFormulardaten::StaticClass(), false);
    QByteArray b(s.GetSize(), '\0');
    s.Read(b.data(), int(b.size()));
    return b;
}

// A client-specific dunning form of list 11, proposed for its language, with its body and a
// printer of user 7 and one for all users.
int32_t mahnformular(int32_t code, int32_t sprache, const QString& variante, char saat)
{
    // The dunning letters' category, which list 111 names.
    TFormularKategorie kategorie {};
    EXPECT_TRUE(ListenKategorie(111, kategorie));
    TFormular f;
    gebucht([&] {
        f.ReInit();
        f.SKategorie_Nr(kategorie);
        f.fListen_ID = 11;
        f.fCode = code;
        f.fSprache_ID = sprache;
        f.fVorschlag = true;
        f.SHerkunft_Nr(fhSpezifisch);
        f.SVariante(variante);
        f.GetPB()->Insert();
        ASSERT_EQ(f.GetPB()->status(), 0);
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&f, TFormulardaten::StaticClass(), false));
        const QByteArray b = koerper(saat);
        s->Write(b.constData(), int(b.size()));
        s->Save();
        for (const auto& [benutzer, drucker] : {std::pair {7, "Mahndrucker"}, std::pair {0, "Alle"}}) {
            TBaseDruckerzuordnung d;
            d.ReInit();
            d.fFormular_ID = f.fID;
            d.fBenutzer_ID = benutzer;
            d.SFormulardrucker(QString::fromLatin1(drucker));
            d.fSchacht_Erste_Seite = 3;
            d.GetPB()->Insert();
        }
    });
    return f.fID;
}

int32_t spracheAnlegen(const char* code)
{
    TBaseSprache s;
    s.SetKeySprache(QString::fromLatin1(code));
    s.GetPB()->SetStatusFilter({4, 9});
    s.GetPB()->Get(5);
    if (s.GetPB()->status() != 0)
        gebucht([&] {
            s.ReInit();
            s.SSprache(QString::fromLatin1(code));
            s.SBezeichnung(QString::fromLatin1(code));
            s.GetPB()->SetStatusFilter({});
            s.GetPB()->Insert();
        });
    return s.fID;
}

// The output records of list 111 without contact person: address → (medium code, form, head,
// not-dunned, slip, foot).
using TAusgabeZeile = std::tuple<int32_t, int32_t, int, int, int, int>;
std::map<int32_t, TAusgabeZeile> mahnausgaben()
{
    std::map<int32_t, TAusgabeZeile> r;
    TBaseAusgabe a;
    a.GetPB()->SetStatusFilter({9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.fListen_ID == 111 && a.fAnsprechpartner_ID == 0)
            r[a.fAdresse_ID] = {a.fAusgabemedium_Code, a.fFormular_ID, a.fBriefkopfDrucken, a.fNichtGemahnteDrucken,
                                a.fZahlscheinDrucken, a.fBrieffussDrucken};
    return r;
}

// The specific forms of list 111: id → variant.
std::map<int32_t, QString> formeDerListe111()
{
    std::map<int32_t, QString> r;
    TFormular f;
    f.GetPB()->SetStatusFilter({9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        if (f.fListen_ID == 111 && f.LHerkunft_Nr() == fhSpezifisch)
            r[f.fID] = f.LVariante().trimmed();
    return r;
}

const paketpartner::TPartner kFax {true, "20001", "FAX", "Fax Handel", "Ring 1", "Wien", "AT611904300234573201", ""};
const paketpartner::TPartner kEnglisch {true, "20002", "ENGL", "English Ltd", "Ring 2", "Wien", "AT611904300234573202", ""};
const paketpartner::TPartner kPapier {true, "20003", "PAPIER", "Papier Handel", "Ring 3", "Wien", "AT611904300234573203", ""};
const paketpartner::TPartner kEigene {true, "20004", "EIGEN", "Eigen Handel", "Ring 4", "Wien", "AT611904300234573204", ""};

int32_t adresseVon(const char* ktonr)
{
    TKunde k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.LKtonr().trimmed() == QLatin1String(ktonr))
            return k.fAdresse_ID;
    return 0;
}

} // namespace

// Of four customers: the one dunned by fax gets medium 2 on the list's standard form; the English
// one with the client's own English form (code 5, no letter head or foot) gets a specific copy
// of it in list 111 with the body and user printer of its source; the one dunned on paper on the
// standard form gets nothing; the one with a record of its own keeps only that. The client's own
// German form becomes the form of the list's general record, copied once for everyone using it.
TEST_F(ErsterTag, FamilyOneGivesTheCustomersTheirDunningOutputsAndCopiesTheClientsOwnDunningForms)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    int32_t fax = 0, englisch = 0, papier = 0, eigene = 0, eigenerSatz = 0, formEnglisch = 0, formDeutsch = 0;
    std::map<int32_t, int32_t> medien;
    int rc = starten([&](TfmMainFibu&) {
        const int32_t bank = paketpartner::bankAnlegen(71, QStringLiteral("19043"));
        for (const paketpartner::TPartner* p : {&kFax, &kEnglisch, &kPapier, &kEigene})
            ASSERT_NO_FATAL_FAILURE(paketpartner::partnerSchreiben(*p, bank));
        fax = adresseVon(kFax.ktonr);
        englisch = adresseVon(kEnglisch.ktonr);
        papier = adresseVon(kPapier.ktonr);
        eigene = adresseVon(kEigene.ktonr);
        ASSERT_TRUE(fax && englisch && papier && eigene);
        const int32_t deutsch = spracheAnlegen("D");
        const int32_t sprEn = spracheAnlegen("E");
        formEnglisch = mahnformular(5, sprEn, QStringLiteral("Reminder"), 'a');
        formDeutsch = mahnformular(3, deutsch, QStringLiteral("Unsere Mahnung"), 'k');
        gebucht([&] {
            // The output media of an older client, codes 1 to 3.
            for (int32_t code : {1, 2, 3}) {
                TBaseAusgabemedium m;
                m.SetKeyCode(code);
                m.GetPB()->SetStatusFilter({4, 9});
                m.GetPB()->Get(5);
                if (m.GetPB()->status() != 0) {
                    m.ReInit();
                    m.fCode = code;
                    m.SBezeichnung(QStringLiteral("Medium %1").arg(code));
                    m.GetPB()->SetStatusFilter({});
                    m.GetPB()->Insert();
                }
                medien[code] = m.fID;
            }
            for (const auto& [adresse, einstellung, sprache] :
                 {std::tuple {fax, dmFax, deutsch}, std::tuple {englisch, dmDrucker, sprEn}, std::tuple {papier, dmDrucker, deutsch},
                  std::tuple {eigene, dmEMail, deutsch}}) {
                TKunde k;
                k.SetKeyAdresseID(adresse);
                k.GetPB()->Get(5);
                k.SAusgabe_Mahnung_Nr(einstellung);
                k.GetPB()->Update();
                TBaseAdresse a;
                a.SetKeyID(adresse);
                a.GetPB()->Get(5);
                a.fSprache_ID = sprache;
                a.GetPB()->Update();
            }
            TBaseAusgabe a;
            a.ReInit();
            a.fAdresse_ID = eigene;
            a.fListen_ID = 111;
            a.fBriefkopfDrucken = 1;
            a.GetPB()->Insert();
            eigenerSatz = a.fID;
            MandantDivEinstellung->SetKey();
            MandantDivEinstellung->GetPB()->Get(5);
            MandantDivEinstellung->SKorrekturCount(113);
            MandantDivEinstellung->GetPB()->Update();
        });
    });
    ASSERT_EQ(rc, 0);
    // The German form is the one the German customers' search finds: they all get records.
    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DMandantConvert2::NachSchritt() = [&gelaufen](int familie, int nr) {
        if (familie == DMandantConvert2::fmEins)
            gelaufen << nr;
    };
    rc = starten([&](TfmMainFibu&) {
        ASSERT_FALSE(gelaufen.isEmpty());
        EXPECT_EQ(gelaufen.first(), 114);
        EXPECT_EQ(DMandantConvert2::Zaehler().eins, 136);
        const std::map<int32_t, QString> formen = formeDerListe111();
        ASSERT_EQ(formen.size(), 2u) << "one copy per source form";
        int32_t kopieEn = 0, kopieDe = 0;
        for (const auto& [id, variante] : formen) {
            if (variante == QLatin1String("Spez. 5 E Reminder"))
                kopieEn = id;
            else if (variante == QLatin1String("Spez. 3 D Unsere Mahnung"))
                kopieDe = id;
        }
        ASSERT_NE(kopieEn, 0) << formen.begin()->second.toStdString();
        ASSERT_NE(kopieDe, 0);
        const std::map<int32_t, TAusgabeZeile> soll {
            {fax, {2, kopieDe, 2, 2, 2, 2}},
            {englisch, {1, kopieEn, 0, 2, 2, 0}},
            {papier, {1, kopieDe, 2, 2, 2, 2}},
            {eigene, {0, 0, 1, 0, 0, 0}},
            {0, {0, kopieDe, 0, 0, 0, 0}},
        };
        const std::map<int32_t, TAusgabeZeile> ist = mahnausgaben();
        for (const auto& [adresse, zeile] : soll) {
            ASSERT_EQ(ist.count(adresse), 1u) << adresse;
            EXPECT_EQ(std::get<0>(ist.at(adresse)), std::get<0>(zeile)) << "medium code of " << adresse;
            EXPECT_EQ(std::get<1>(ist.at(adresse)), std::get<1>(zeile)) << "form of " << adresse;
            if (adresse != 0)
                EXPECT_EQ((std::tuple {std::get<2>(ist.at(adresse)), std::get<3>(ist.at(adresse)), std::get<4>(ist.at(adresse)),
                                       std::get<5>(ist.at(adresse))}),
                          (std::tuple {std::get<2>(zeile), std::get<3>(zeile), std::get<4>(zeile), std::get<5>(zeile)}))
                    << "head, not dunned, slip, foot of " << adresse;
        }
        EXPECT_EQ(ist.size(), soll.size()) << "the fixture's customers have none of their own";
        TBaseAusgabe e;
        e.SetKeyID(eigenerSatz);
        e.GetPB()->Get(5);
        EXPECT_EQ(e.fBriefkopfDrucken, 1) << "a customer's own record stays as it was";
        // The copies carry their sources' bodies and the printer of user 7, not the one for all.
        for (const auto& [kopie, saat] : {std::pair {kopieEn, 'a'}, std::pair {kopieDe, 'k'}}) {
            TFormular f;
            f.SetKeyID(kopie);
            f.GetPB()->Get(5);
            EXPECT_GE(f.fCode, 100);
            EXPECT_EQ(f.fSprache_ID, 0);
            EXPECT_EQ(koerperVon(f).left(40000), koerper(saat)) << "body of " << kopie;
            QStringList drucker;
            TBaseDruckerzuordnung d;
            d.GetPB()->SetStatusFilter({9});
            for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
                if (d.fFormular_ID == kopie)
                    drucker << QStringLiteral("%1 %2 %3").arg(d.fBenutzer_ID).arg(d.LFormulardrucker().trimmed()).arg(d.fSchacht_Erste_Seite);
            EXPECT_EQ(drucker.join(u','), QStringLiteral("7 Mahndrucker 3"));
        }
        TFormular en, de;
        en.SetKeyID(kopieEn);
        en.GetPB()->Get(5);
        de.SetKeyID(kopieDe);
        de.GetPB()->Get(5);
        EXPECT_EQ(std::abs(en.fCode - de.fCode), 1) << "the second copy takes the code after the first";
    });
    DMandantConvert2::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}
