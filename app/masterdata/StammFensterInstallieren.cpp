/*
 * Fills the tables and hooks through which the main window and the forms reach the master-data
 * windows; opening a window is left to the stored handlers. Lists go into the command table
 * through StammListeBefehl, dialogs as lambdas put there directly. A second registration gives a
 * list class a function that turns typed text into a record key: it sets the key number k and
 * fills the key buffer. The remaining assignments place functions in hooks that code elsewhere
 * calls. Commands are keyed by plain strings, so a misspelt name still compiles.
 */
#include "app/masterdata/StammFensterInstallieren.h"

#include "app/masterdata/FFilterB.h"
#include "platform/WaitIndicator.h"

#include "app/masterdata/FBARelationKategorie.h"
#include "app/masterdata/FEigenverwaltungTabellen.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FBenutzer.h"
#include "app/masterdata/FBelegSucheB.h"
#include "app/masterdata/FStammdatenLoeschen.h"
#include "app/masterdata/FKassaNeuNummerierung.h"
#include "app/masterdata/FKtonrAufIBAn.h"
#include "app/masterdata/FKontenTauschen.h"
#include "app/masterdata/FKoartTypAusStamm.h"
#include "app/masterdata/FBereich.h"
#include "app/masterdata/FKonzernsachkonto.h"
#include "app/masterdata/FLieferartNation.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FMahnungText.h"
#include "app/masterdata/FMerkmale.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FDBStatistik.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FMandant.h"
#include "app/masterdata/FMwstSammelkonto.h"
#include "app/masterdata/FGSSparte.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FPersonenEBKonto.h"
#include "app/masterdata/FRaten.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/masterdata/FSpenderB.h"
#include "app/masterdata/FVZOptionen.h"
#include "app/masterdata/FVerreinnahmtKorrektur.h"
#include "app/masterdata/FVertreter.h"
#include "app/masterdata/FWaehrung.h"
#include "app/masterdata/FWarengruppe.h"
#include "app/masterdata/FZahlgruppe.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/services/archive/ArchivFunctions.h"
#include "app/shell/FMainShared.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Security.h"

// The stored lambdas outlive this call. They therefore capture either nothing or a copy, and reach
// no local variable of this function by reference. Keep it that way when adding one, or the
// handler would read a dead variable when its command is chosen.
void StammFensterInstallieren()
{
    StammListeBefehl<TfmMandantB>("miStammdatenSystemeinstellungenMandanten");
    StammListeBefehl<TfmBenutzerB>("miStammdatenSystemeinstellungenBenutzer");
    StammListeBefehl<TfmFilterB>("miExtrasSonstigesFilter");
    // Assigned without calling it: the function itself is stored and runs when the rights code
    // asks for a user.
    RightsUserBrowser = BenutzerFuerRechteWaehlen;
    RegisterSpeedSelectKey(TFormClass::Of<TfmMandantB>(), MandantSpeedSelectKey);
    ShellHooks().MandantWaehlen = MandantWaehlen;
    StammListeBefehl<TfmKUZahlungsbedingungB>("miStammdatenKundenZahlungsbedingungen");
    StammListeBefehl<TfmLIZahlungsbedingungB>("miStammdatenLieferantenZahlungsbedingungen");
    // These commands open their window through a free function without arguments, so the handler
    // leaves its main-window parameter unnamed. The lists need that parameter, because
    // StammListeBefehl passes it on to CreateOrShowMDIChild.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesRatenBarwertrechner"), [](TfmMainFibu*) { RatenRechnerZeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesStammdatenloeschen"), [](TfmMainFibu*) { StammdatenLoeschenZeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesKassaNeuNummerierung"), [](TfmMainFibu*) { KassaNeuNummerierungZeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesSEPAKonvertierung"), [](TfmMainFibu*) { KtonrAufIBAnZeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miInternBankCodeBereinigen"), [](TfmMainFibu*) {
        // every bank of the table is read: the user sees that the program works
        TWaitScope warten;
        // The wait object must be a named local declared before this call: it then lives until the
        // lambda ends and covers the whole run, and it is also destroyed when the call throws.
        BankCodesBereinigen();
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miKontentauschen"), [](TfmMainFibu*) { KontenTauschenZeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miKoretypausStamm"), [](TfmMainFibu*) { KoartTypAusStammZeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miVereinnahmtKorrektur"), [](TfmMainFibu*) { VerreinnahmtKorrekturZeigen(); });
    StammListeBefehl<TfmGSSparteB>("miSammelkonto");
    StammListeBefehl<TfmNationB>("miStammdatenTabellenallgemeinNationen");
    StammListeBefehl<TfmAnredeB>("miStammdatenTabellenallgemeinAnreden");
    StammListeBefehl<TfmBankB>("miStammdatenTabellenallgemeinBanken");
    StammListeBefehl<TfmPlzB>("miStammdatenTabellenallgemeinPostleitzahlen");
    StammListeBefehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    StammListeBefehl<TfmKostenartB>("miKostenart");
    StammListeBefehl<TfmKUBereichB>("miStammdatenKundenBereiche");
    StammListeBefehl<TfmLIBereichB>("miStammdatenLieferantenBereiche");
    StammListeBefehl<TfmKUMahnartB>("miKUMahnart");
    StammListeBefehl<TfmLIMahnartB>("miStammdatenLieferantenZahlgruppen");
    StammListeBefehl<TfmVZOptionenB>("miStammdatenTabellenAllgemeinSEPAVerwendungszweckOptionen");
    // Three text commands share one function and differ only in the level handed to it: the
    // Saldenbestaetigung command, for example, calls MahnungTexteZeigen(999). The pairs deduce to
    // const char* and int, so names of different length still form one list. As the name is a
    // variable here, it needs fromLatin1; QStringLiteral takes literals only. The capture "stufe =
    // stufe" makes a copy, since a structured binding cannot be captured by its bare name in C++17
    // and would be gone after the loop pass anyway.
    for (auto [befehl, stufe] : {std::pair {"miStammdatenKundenTextefuerSaldenbestaetigung", 999},
                                 std::pair {"miStammdatenKundenTextefuerBankeinzugsmitteilung", 998},
                                 std::pair {"miStammdatenLieferantenTextefuerUeberweisungsmitt", 997}})
        FMainFibuModulBefehle().insert(QString::fromLatin1(befehl), [stufe = stufe](TfmMainFibu*) { MahnungTexteZeigen(stufe); });
    StammListeBefehl<TfmMwstSammelkontoB>("miStammdatenSachkontenMwstSammelkonten");
    StammListeBefehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    // DetailKlasse() and NeuQuick() return references, so these assignments set values kept by the
    // list class: the detail form that belongs to it, and the function for creating an account
    // quickly.
    TfmSachkontoB::DetailKlasse() = TFormClass::Of<TfmSachkontoD>();
    TfmSachkontoB::NeuQuick() = SachkontoQuickAnlegen;
    // Blanks around the input and its case do not matter: " 44a " is looked up as "44A". The
    // account number stays text, so leading zeros survive; a conversion to a number would lose
    // them.
    RegisterSpeedSelectKey(TFormClass::Of<TfmSachkontoB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, t.trimmed().toUpper()); });
    StammListeBefehl<TfmKonzernsachkontoB>("miStammdatenSachkontenKonzernsachkonten");
    // Same treatment as for the accounts above, but with the key of the group-account record. The
    // record class has to fit the list class, since k and the key buffer only have meaning for
    // that record's own keys.
    RegisterSpeedSelectKey(TFormClass::Of<TfmKonzernsachkontoB>(), [](const QString& t, int8_t& k, TKeyBuffer& key) {
        TBaseKonzernSachkonto::MakeKeyKontonummer(k, key, t.trimmed().toUpper());
    });
    StammListeBefehl<TfmLieferartB>("miStammdatenSachkontenLieferarten");
    StammListeBefehl<TfmLieferartNationB>("miStammdatenSachkontenLieferartenNation");
    StammListeBefehl<TfmSpenderB>("miStammdatenSpender");
    StammListeBefehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    // A typed number other than 0 finds the type by its code, any other text by its short name.
    RegisterSpeedSelectKey(TFormClass::Of<TfmBelegartB>(), [](const QString& t, int8_t& k, TKeyBuffer& key) {
        bool zahl = false;
        const int code = t.trimmed().toInt(&zahl);
        if (zahl && code != 0)
            TBaseBelegart::MakeKeyCode(k, key, code);
        else
            TBaseBelegart::MakeKeyMatchcode(k, key, t.trimmed().toUpper());
    });
    // The key function for this list is registered further down, separately from its command.
    StammListeBefehl<TfmBARelationKategorieB>("miStammdatenTabellenallgemeinArchivbelegKategorien");
    StammListeBefehl<TfmPrIndexB>("miPrIndex");
    StammListeBefehl<TfmHomepageBrancheB>("miHomepageBranchen");
    StammListeBefehl<TfmDBStatistikB>("miExtrasDatenbankStatistik");
    // The attribute definitions are changed with no window of the client open.
    FMainFibuModulBefehle().insert(QStringLiteral("acDBMerkmale"), [](TfmMainFibu*) { DBMerkmaleZeigen(); });
    PersonensammelkontenInstallieren();
    RegisterSpeedSelectKey(TFormClass::Of<TfmBARelationKategorieB>(), [](const QString& t, int8_t& k, TKeyBuffer& key) {
        // The category code is passed as text, so a typed "7" remains "7" and is not treated as a
        // number.
        TBaseBARelationKategorie::MakeKeyCode(k, key, t.trimmed().toUpper());
    });
    // A typed number positions by code, any other text by the short name.
    RegisterSpeedSelectKey(TFormClass::Of<TfmBelegartB>(), [](const QString& t, int8_t& k, TKeyBuffer& key) {
        // toInt yields 0 for anything that is not entirely a number, so a single test separates
        // the cases: " 12 " searches for code 12, while "12a" gives 0 and searches for the short
        // name "12A". A typed "0" also goes to the short name.
        const int code = t.trimmed().toInt();
        if (code != 0)
            TBaseBelegart::MakeKeyCode(k, key, code);
        else
            TBaseBelegart::MakeKeyMatchcode(k, key, t.trimmed().toUpper());
    });
    RegisterSpeedSelectKey(TFormClass::Of<TfmLieferartB>(), LieferartSchluessel);
    StammListeBefehl<TfmKostenstelleB>("miKostenstelle");
    // Cost centres and the cost units below use text codes; trimming and upper-casing make " k10"
    // and "K10" the same search.
    RegisterSpeedSelectKey(TFormClass::Of<TfmKostenstelleB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseKostenstelle::MakeKeyCode(k, key, t.trimmed().toUpper()); });
    StammListeBefehl<TfmKostentraegerB>("Kostentraeger");
    RegisterSpeedSelectKey(TFormClass::Of<TfmKostentraegerB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseKostentraeger::MakeKeyCode(k, key, t.trimmed().toUpper()); });
    StammListeBefehl<TfmVertreterB>("miStammdatenKundenVertreter");
    RegisterSpeedSelectKey(TFormClass::Of<TfmVertreterB>(), VertreterSpeedSelectKey);
    StammListeBefehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    // Quick search by code: VAT areas by number (0 for any other text), profit centres by text.
    RegisterSpeedSelectKey(TFormClass::Of<TfmMwstBereichB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseMwstBereich::MakeKeyCode(k, key, t.trimmed().toInt()); });
    // Currencies by their number; a symbol or other text looks for code 0.
    RegisterSpeedSelectKey(TFormClass::Of<TfmWaehrungB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseWaehrung::MakeKeyCode(k, key, t.trimmed().toInt()); });
    // The commands that open the profit-centre, VAT-area and currency lists are installed by
    // codeTabellenInstallieren; only their key functions are registered here. A new list of that
    // kind needs an entry in both places if it is to have a quick search.
    RegisterSpeedSelectKey(TFormClass::Of<TfmProfitcenterB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseProfitcenter::MakeKeyCode(k, key, t.trimmed().toUpper()); });
    StammListeBefehl<TfmWarengruppeB>("miFakturierungWarengruppe");
    // Both product-group lists use the same key function; its first argument tells them apart, 0
    // for this class and 1 for the next. Swapping the two numbers would make each list search with
    // the other one's keys.
    RegisterSpeedSelectKey(TFormClass::Of<TfmWarengruppeKUB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { WarengruppeSpeedSelectKey(0, t, k, key); });
    RegisterSpeedSelectKey(TFormClass::Of<TfmWarengruppeLIB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { WarengruppeSpeedSelectKey(1, t, k, key); });
    // Lets a detail form open the foreign-language texts of one field. The configuration gets
    // exactly one entry, made of the text kind and its caption; an empty label is replaced by
    // "Bezeichnung:", so the entry always has a caption. The form, the button and the record id
    // are passed through unchanged.
    FremdsprachenOeffnen() = [](TFormCustomDetail* form, QWidget* button, int art, const QString& label, int32_t tabID) {
        TFremdsprachenTextConfig c;
        c.items.push_back({art, label.isEmpty() ? QStringLiteral("Bezeichnung:") : label, false});
        FremdsprachenTexteZeigen(form, button, c, tabID);
    };
    // Stored as a function to be called later, like the hook above; an edit field that needs an
    // archive document gets its search from here.
    ArchivBelegAuswahl() = BelegSucheFuerEdit;
}
