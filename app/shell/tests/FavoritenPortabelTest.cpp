// Favourites carried to another client in the portable form: export and import configurations
// and print forms travel by their natural keys, so that the other client resolves them to its
// own records; what it lacks is dropped and logged.

#include "app/shell/ProgProfiles.h"
#include "app/shell/ProgUtilsUI.h"
#include "app/shell/SharedProfiles.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/ProfileMgr.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace {

TListenInfo FavPortabelListe()
{
    TListenInfo info {};
    info.ID = 700;
    info.Bezeichnung.Assign(QByteArrayLiteral("Saldenliste"));
    info.Gruppe = 3;
    info.Kategorie = uint8_t(fkLIL);
    info.Frei = true;
    return info;
}

class PortableFavourites : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        liste = FavPortabelListe();
        ClearListen();
        InitListen({&liste, 1});
        StdLog().Clear();
    }
    void TearDown() override
    {
        ClearListen();
        ProgProfiles::FavoritenFreigeben();
        StdLog().Clear();
        CurrentUserID = 0;
        ShellDatabases::TearDown();
    }

    TListenInfo liste {};

    // An export (TBaseExport) or import (TBaseImport) configuration.
    template <class Konfig>
    static int32_t AddKonfig(bool standard, int32_t code, const char* name)
    {
        Konfig e;
        e.Init();
        e.fStandard = standard;
        e.fCode = code;
        e.SBezeichnung(QString::fromUtf8(name));
        e.GetPB()->Insert();
        return e.fID;
    }
    static int32_t AddSprache(const char* code)
    {
        TBaseSprache s;
        s.Init();
        s.SSprache(QString::fromLatin1(code));
        s.GetPB()->Insert();
        return s.fID;
    }
    static int32_t AddFormular(int32_t sprache, const char* variante)
    {
        TBaseFormular f;
        f.Init();
        f.SKategorie_Nr(fkLIL);
        f.fSprache_ID = sprache;
        f.fListen_ID = 700;
        f.SVariante(QString::fromUtf8(variante));
        static int32_t code = 0;
        f.fCode = ++code;
        f.SHerkunft_Nr(fhGlobal);
        f.GetPB()->Insert();
        return f.fID;
    }
    // Moves a record away from its natural key (as if the other client did not have it).
    template <class Layout, class Change>
    static void Wegschieben(int32_t id, Change change)
    {
        Layout r;
        r.SetKeyID(id);
        r.GetPB()->Get(5);
        change(r);
        r.GetPB()->Update();
    }

    // The stored favourites of a user in the client scope, as "identifier kind id".
    static QStringList Stored(int user)
    {
        TSharedProfile p(psCurrent, ProgProfiles::KindFavoriten, user, QString());
        TMenuFavoriten f;
        if (p.stream()->size() > 0)
            f.Read(*p.stream());
        QStringList out;
        for (int i = 0; i < f.Count(); ++i)
            out << QStringLiteral("%1 %2 %3").arg(f.Name(i)).arg(int(f.Entry(i).fArt)).arg(f.Entry(i).fID);
        return out;
    }
    // The user's client favourites as an export file.
    static QByteArray Exportiert(int user)
    {
        QByteArray file;
        QBuffer b(&file);
        b.open(QIODevice::WriteOnly);
        ProgProfiles::FavoritenExportieren(user, b, psCurrent);
        return file;
    }
    static QStringList LogLines()
    {
        QStringList lines;
        for (int i = 0; i < StdLog().Count(); ++i)
            lines << StdLog().GetItem(i)->text();
        return lines;
    }
};

TEST_F(PortableFavourites, AnotherClientResolvesKeysToItsOwnRecordsAndLogsWhatItLacks)
{
    const int anna = AddUser("ANNA");
    const int bert = AddUser("BERT");
    const int32_t exp = AddKonfig<TBaseExport>(false, 5, "Saldenliste CSV");
    const int32_t imp = AddKonfig<TBaseImport>(true, 3, "Buchungen");
    const int32_t enHier = AddSprache("EN");
    const int32_t form = AddFormular(enHier, "Kontoblatt A4");
    const int32_t formOhneSprache = AddFormular(0, "Kurzliste");
    const QString expName = ProgUtilsUI::MenuPunktKennung(QStringLiteral("Saldenliste CSV"), faExport, exp);
    const QString impName = ProgUtilsUI::MenuPunktKennung(QStringLiteral("Buchungen"), faImport, imp);
    const QString formName = ProgUtilsUI::MenuPunktKennung(QStringLiteral("Kontoblatt A4"), faDrucken, form);
    const QString kurzName = ProgUtilsUI::MenuPunktKennung(QStringLiteral("Kurzliste"), faDrucken, formOhneSprache);

    CurrentUserID = anna;
    ProgProfiles::FavoritenLaden();
    TMenuFavoriten* own = ProgProfiles::Favoriten(psCurrent);
    ASSERT_NE(own, nullptr);
    own->Append(QStringLiteral("MFmiEnde"), {faMenu, 0});
    own->Append(expName, {faExport, exp});
    own->Append(impName, {faImport, imp});
    own->Append(formName, {faDrucken, form});
    own->Append(kurzName, {faDrucken, formOhneSprache});
    ProgProfiles::KontextMenue(psCurrent)->AddMenuColor(QStringLiteral("miEnde"), 3);
    ProgProfiles::FavoritenSpeichern();

    QByteArray file = Exportiert(anna);
    QBuffer b(&file);

    // The other client: the same natural keys under other record ids, and no such import.
    Wegschieben<TBaseExport>(exp, [](TBaseExport& r) {
        r.SBezeichnung(QStringLiteral("alt 1"));
        r.fCode = 105;
    });
    Wegschieben<TBaseImport>(imp, [](TBaseImport& r) {
        r.SBezeichnung(QStringLiteral("alt 2"));
        r.fCode = 103;
    });
    Wegschieben<TBaseFormular>(form, [](TBaseFormular& r) { r.SVariante(QStringLiteral("alt 3")); });
    Wegschieben<TBaseFormular>(formOhneSprache, [](TBaseFormular& r) { r.SVariante(QStringLiteral("alt 4")); });
    AddKonfig<TBaseExport>(false, 99, "Andere");
    const int32_t exp2 = AddKonfig<TBaseExport>(false, 5, "Saldenliste CSV");
    AddKonfig<TBaseImport>(false, 3, "Buchungen"); // not a standard configuration: another key
    const int32_t kurz2 = AddFormular(0, "Kurzliste");
    const int32_t form2 = AddFormular(enHier, "Kontoblatt A4");
    ASSERT_NE(exp2, exp);

    b.open(QIODevice::ReadOnly);
    ProgProfiles::FavoritenImportieren(bert, b, psCurrent, true, true);
    b.close();
    EXPECT_EQ(Stored(bert), (QStringList {QStringLiteral("MFmiEnde 0 0"), QStringLiteral("%1 1 %2").arg(expName).arg(exp2),
                                          QStringLiteral("%1 3 %2").arg(formName).arg(form2),
                                          QStringLiteral("%1 3 %2").arg(kurzName).arg(kurz2)}));
    EXPECT_EQ(LogLines(), QStringList {"Der Favoriteneintrag für den Import '3/Buchungen' konnte nicht geladen werden."});

    CurrentUserID = bert;
    ProgProfiles::FavoritenLaden();
    EXPECT_EQ(ProgProfiles::KontextMenuProxy()->FindColorByName(QStringLiteral("miEnde")), 3);
}

TEST_F(PortableFavourites, PrintFormOfAnotherLanguageOrUnknownListIsDroppedAndLogged)
{
    const int anna = AddUser("ANNA");
    const int32_t en = AddSprache("EN");
    const int32_t form = AddFormular(en, "Kontoblatt A4");
    CurrentUserID = anna;
    ProgProfiles::FavoritenLaden();
    ProgProfiles::Favoriten(psCurrent)->Append(QStringLiteral("D%1FKontoblatt A4").arg(form), {faDrucken, form});
    ProgProfiles::FavoritenSpeichern();
    QByteArray file = Exportiert(anna);
    QBuffer b(&file);

    // The form exists here only without language.
    Wegschieben<TBaseFormular>(form, [](TBaseFormular& r) { r.SVariante(QStringLiteral("alt")); });
    AddFormular(0, "Kontoblatt A4");
    b.open(QIODevice::ReadOnly);
    TMenuFavoriten read;
    read.ReadPortable(b, true);
    b.close();
    EXPECT_EQ(read.Count(), 0);
    ASSERT_EQ(StdLog().Count(), 1);
    EXPECT_TRUE(LogLines().at(0).startsWith("Der Favoriteneintrag für die Liste 'Saldenliste/ Kontoblatt A4/ "))
        << LogLines().at(0).toStdString();
    EXPECT_TRUE(LogLines().at(0).endsWith("/ EN' konnte nicht geladen werden.")) << LogLines().at(0).toStdString();

    // Read without logging: dropped silently.
    StdLog().Clear();
    b.open(QIODevice::ReadOnly);
    read.ReadPortable(b, false);
    EXPECT_EQ(read.Count(), 0);
    EXPECT_EQ(StdLog().Count(), 0);
}

TEST_F(PortableFavourites, ImportForNoUserReadsTheFileAndChangesNoProfile)
{
    const int anna = AddUser("ANNA");
    CurrentUserID = anna;
    ProgProfiles::FavoritenLaden();
    ProgProfiles::Favoriten(psCurrent)->Append(QStringLiteral("MFmiEnde"), {faMenu, 0});
    ProgProfiles::FavoritenSpeichern();
    QByteArray file = Exportiert(anna);
    QBuffer b(&file);
    const int bert = AddUser("BERT");
    b.open(QIODevice::ReadOnly);
    ProgProfiles::FavoritenImportieren(0, b, psCurrent, true, true);
    EXPECT_TRUE(Stored(bert).isEmpty());
    // Only the colour marks chosen: the favourites stay as they are.
    b.seek(0);
    ProgProfiles::FavoritenImportieren(bert, b, psCurrent, false, true);
    EXPECT_TRUE(Stored(bert).isEmpty());
    b.seek(0);
    ProgProfiles::FavoritenImportieren(bert, b, psCurrent, true, false);
    EXPECT_EQ(Stored(bert), QStringList {"MFmiEnde 0 0"});
}

} // namespace
