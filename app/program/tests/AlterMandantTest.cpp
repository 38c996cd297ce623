// A client of a very old build on the program's real start: its third pass removes the client's
// own copies of the standard forms and gives the general options of later builds their defaults,
// through the settings the start opens.

#include "ProgrammStart.h"

#include "app/clientconversion/DritterDurchlauf.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/services/HBBase.h"
#include "base/records/BaseRecords.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "base/schema/DBInfo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <ostream>

using namespace programmstart;

namespace {

// A form of list 64 as an older build left it, without body.
int32_t Formular64(TFormularKategorie kategorie, int32_t code, TFormularHerkunft herkunft)
{
    TBaseFormular f;
    f.ReInit();
    f.SKategorie_Nr(kategorie);
    f.fListen_ID = 64;
    f.fCode = code;
    f.SVariante(QStringLiteral("Alt %1").arg(code));
    f.SHerkunft_Nr(herkunft);
    f.GetPB()->Insert();
    return f.fID;
}

int StandardFormulare()
{
    int n = 0;
    TBaseFormular f;
    f.GetPB()->SetStatusFilter({9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        n += f.LHerkunft_Nr() == fhStandard;
    return n;
}

TEST_F(ErsterTag, AClientOfBuild473LosesItsStandardFormsAndTakesTheOptionsDefaults)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    QString ordner;
    int32_t standard = 0, eigenes = 0, markiert = 0;
    int rc = starten([&](TfmMainFibu&) {
        ordner = dbMandant->fLocation;
        TFormularKategorie kategorie {};
        ASSERT_TRUE(ListenKategorie(64, kategorie)) << "the program registers its lists";
        BeginTransaction();
        standard = Formular64(kategorie, 9001, fhStandard);
        eigenes = Formular64(kategorie, 9002, fhSpezifisch);
        TBaseAdresse a;
        a.ReInit();
        a.SNummer(QStringLiteral("K4711"));
        a.GetPB()->Insert();
        TBaseKunde k;
        k.ReInit();
        k.fAdresse_ID = a.fID;
        k.SKtonr(QStringLiteral("K4711"));
        k.fMahnung_Formular_ID = standard;
        k.GetPB()->Insert();
        // An address without partner as the first pass left it: a blank, a no-break space and
        // its id above 1,000,000,000.
        TBaseAdresse m;
        m.ReInit();
        m.SNummer(QStringLiteral("M"));
        m.GetPB()->Insert();
        markiert = m.fID;
        m.SNummer(QStringLiteral(" \u00A0") + QString::number(int64_t(markiert) + 1000000000));
        m.GetPB()->Update();
        // Options as a build without these fields left them.
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SAFA_Steuerbeguenstigung(Currency());
        MandantDivEinstellung->SFTP_Passive(false);
        MandantDivEinstellung->SAFA_GWGSofortAbgang(false);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_NE(standard, 0);
    SetThirdPass(ordner, 473);
    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    rc = starten([&](TfmMainFibu&) {
        // Every step but 13 (from build 530 on) runs, and the pass is done.
        EXPECT_EQ(gelaufen, (QList<int> {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 17, 18,
                                         19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
        EXPECT_EQ(GetThirdPass(ordner), -1);
        EXPECT_EQ(StandardFormulare(), 0);
        // Step 9: the customer's address keeps its number, the marked one gets the next "F"
        // number, which the template defaults keep as the last one.
        TBaseAdresse a;
        a.SetKeyID(markiert);
        a.GetPB()->Get(5);
        const QString nummer = a.LNummer().trimmed();
        EXPECT_TRUE(nummer.startsWith(u'F')) << nummer.toStdString();
        EXPECT_EQ(nummer.size(), 10);
        EXPECT_EQ(TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>()->LAdresseLetzteNr().trimmed(), nummer);
        a.SetKeyNummer(QStringLiteral("K4711"));
        a.GetPB()->SetStatusFilter({4});
        a.GetPB()->Get(5);
        EXPECT_EQ(a.GetPB()->status(), 0) << "the customer's address keeps its number";
        TBaseFormular f;
        f.SetKeyID(eigenes);
        f.GetPB()->SetStatusFilter({4});
        f.GetPB()->Get(5);
        EXPECT_EQ(f.GetPB()->status(), 0) << "the client's own form stays";
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({9});
        k.GetPB()->First();
        ASSERT_EQ(k.GetPB()->status(), 0);
        EXPECT_EQ(k.fMahnung_Formular_ID, 0);
        // The view the program reads and the stored row agree.
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        for (TMandantDivEinstRec* v : {e.get(), MandantDivEinstellung}) {
            EXPECT_EQ(Currency(v->LAFA_Steuerbeguenstigung()), Currency::FromString(QStringLiteral("9")));
            EXPECT_TRUE(v->LFTP_Passive());
            EXPECT_TRUE(v->LAFA_GWGSofortAbgang());
        }
    });
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}

// One entry of "Filter.tmp" as the first pass writes it for a saved filter of the old layout.
QByteArray FilterEintrag(uint8_t art, int32_t benutzer, const QString& herkunft, const QString& name, bool aktiv, const QByteArray& daten)
{
    QByteArray e(504, '\0');
    e[0] = char(art);
    qToLittleEndian<qint32>(benutzer, e.data() + 1);
    for (int i = 0; i < herkunft.size(); ++i)
        qToLittleEndian<char16_t>(herkunft[i].unicode(), e.data() + 5 + 2 * i);
    for (int i = 0; i < name.size(); ++i)
        qToLittleEndian<char16_t>(name[i].unicode(), e.data() + 403 + 2 * i);
    e[503] = aktiv ? 1 : 0;
    e += daten;
    QByteArray n(4, '\0');
    qToLittleEndian<quint32>(quint32(e.size()), n.data());
    return n + e;
}

struct TGespeicherterFilter {
    int32_t benutzer;
    int art;
    QString herkunft;
    QString name;
    bool aktiv;
    QByteArray daten;
    bool operator==(const TGespeicherterFilter&) const = default;
};

std::vector<TGespeicherterFilter> GespeicherteFilter()
{
    std::vector<TGespeicherterFilter> r;
    TBFilter b;
    b.GetPB()->SetStatusFilter({9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        QByteArray daten;
        {
            TMultiRecStream st(&b, TBFilterdaten::StaticClass(), false);
            daten.resize(st.GetSize());
            daten.resize(st.Read(daten.data(), int(daten.size())));
        }
        // The segments are stored whole: the last one is padded with zeros.
        while (daten.endsWith('\0'))
            daten.chop(1);
        r.push_back({b.fSBenutzer_ID, int(uint8_t(b.fArt)), b.LHerkunft().trimmed(), b.LName().trimmed(), bool(b.fAktiv), daten});
    }
    return r;
}

void PrintTo(const TGespeicherterFilter& f, std::ostream* os)
{
    *os << f.benutzer << " " << f.art << " [" << f.herkunft.toStdString() << "] [" << f.name.toStdString() << "] " << f.aktiv << " "
        << f.daten.left(20).toHex().toStdString() << " (" << f.daten.size() << " bytes)";
}

// Below build 539 the saved filters the first pass put aside come back from "Filter.tmp", then
// every print form is written again in the current format; one whose body cannot be read goes.
TEST_F(ErsterTag, AClientOfBuild500BringsBackItsSavedFiltersAndConvertsItsForms)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    QString ordner;
    int32_t gut = 0, kaputt = 0;
    std::vector<TGespeicherterFilter> vorher;
    int rc = starten([&](TfmMainFibu&) {
        ordner = dbMandant->fLocation;
        TFormularKategorie kategorie {};
        ASSERT_TRUE(ListenKategorie(64, kategorie));
        BeginTransaction();
        gut = Formular64(kategorie, 9101, fhSpezifisch);
        kaputt = Formular64(kategorie, 9102, fhSpezifisch);
        {
            TFormular f;
            f.SetKeyID(kaputt);
            f.GetPB()->Get(5);
            std::unique_ptr<TMultiRecStream> st(TMultiRecStream::CreateEmpty(&f, TFormulardaten::StaticClass(), false));
            const QByteArray muell("kein Bericht");
            st->Write(muell.constData(), int(muell.size()));
        }
        // A filter the client has already: an entry of the same key leaves it as it is.
        TBFilter b;
        b.ReInit();
        b.fArt = 2;
        b.SHerkunft(QStringLiteral("Kunden"));
        b.SName(QStringLiteral("Vorhanden"));
        b.GetPB()->Insert();
        std::unique_ptr<TMultiRecStream> st(TMultiRecStream::CreateEmpty(&b, TBFilterdaten::StaticClass(), false));
        st->Write("alt", 3);
        st.reset();
        EndTransaction();
        vorher = GespeicherteFilter();
    });
    ASSERT_EQ(rc, 0);
    SetThirdPass(ordner, 500);
    const QByteArray daten1 = QByteArray("Filterdaten ") + QByteArray(70000, 'x');
    {
        QFile f(QDir(ordner).filePath(QStringLiteral("Filter.tmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FilterEintrag(2, 3, QStringLiteral("EXKunden"), QStringLiteral("Wien"), true, daten1));
        f.write(FilterEintrag(2, 3, QStringLiteral("XXKunden"), QStringLiteral("Nie"), true, "a"));
        f.write(FilterEintrag(0, 0, QStringLiteral("Journal"), QStringLiteral("Alt"), false, "b"));
        f.write(FilterEintrag(1, 0, QStringLiteral("Leer"), QStringLiteral("Ohne Daten"), true, QByteArray()));
        f.write(FilterEintrag(2, 0, QStringLiteral("EXKunden"), QStringLiteral("Vorhanden"), true, "neu"));
        f.write(FilterEintrag(7, 0, QStringLiteral("Sonst"), QStringLiteral("Unbekannt"), true, "c"));
    }
    std::vector<TGespeicherterFilter> erwartet = vorher;
    erwartet.push_back({3, 2, QStringLiteral("Kunden"), QStringLiteral("Wien"), true, daten1});
    erwartet.push_back({0, 255, QStringLiteral("Journal"), QStringLiteral("Alt"), false, "b"});
    wiederAnmeldenErwarten();
    TSammelBroadcastRecv log(TBroadcastKlasse::Log, 6);
    rc = starten([&](TfmMainFibu&) {
        EXPECT_EQ(GetThirdPass(ordner), -1);
        EXPECT_EQ(GespeicherteFilter(), erwartet);
        EXPECT_FALSE(QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("Filter.tmp"))));
        TFormular f;
        f.SetKeyID(kaputt);
        f.GetPB()->SetStatusFilter({4});
        f.GetPB()->Get(5);
        EXPECT_EQ(f.GetPB()->status(), 4) << "the form whose body cannot be read goes";
        f.SetKeyID(gut);
        f.GetPB()->Get(5);
        ASSERT_EQ(f.GetPB()->status(), 0);
        const QByteArray body = ListenDruck::FormularBody(f);
        EXPECT_FALSE(body.isEmpty()) << "the form without body gets its list's report in the current format";
        EXPECT_NE(ListenDruck::LadePipelineMgr(&f, 64, nullptr), nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(log.Texte().join(u'\n').contains(QStringLiteral(" kann nicht konvertiert werden: "))) << log.Texte().join(u'\n').toStdString();
}

} // namespace
