/*
 * Tidies address numbers, stored user settings, page-break flags, switched-off questions and bank
 * connections, as commands of the main menu. The record tools first collect IDs with AlleIDs and
 * then read each record anew by its ID, so a record gone in between is skipped. Settings stored
 * under a user exist in two databases: the program-global one is reached without a client, the
 * client one only while dbMandant is set. Installieren and Entfernen are a pair and name the same
 * commands.
 */
#include "app/servicetools/InternStammdaten.h"

#include "app/servicetools/InternWerkzeuge.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/BenutzerSaetze.h"
#include "app/services/QxrLib.h"
#include "app/settlement/BankverbindungenPruefen.h"
#include "app/mainwindow/FMainFibuFragen.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "base/forms/UiServices.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/records/DMandantKlSegment.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

using namespace InternWerkzeuge;

namespace InternStammdaten {

namespace {

// Both values are compared with the settings' fArt. A signed byte cannot hold 255, so the window
// kind is unsigned and its comparison casts fArt first: a stored -1 counts as 255.
constexpr int8_t kArtPropColl = 2;
constexpr uint8_t kArtFenster = 255;

// Removes the settings that passt picks, each with the data rows stored under it.
template <class Kopf, class Segment>
void einstellungenEntfernen(const std::function<bool(Kopf&)>& passt, void (Segment::*segmentKey)(int32_t),
                            int32_t Segment::*segmentFeld)
{
    // AlleIDs has finished its scan before the first removal. No transaction is opened here; the
    // callers supply it, so a setting and its data rows go together.
    BenutzerSaetze::MitDatenEntfernen<Kopf, Segment>(AlleIDs<Kopf>(passt), segmentFeld, segmentKey);
}

// Works for customer and vendor alike. A missing role gives an empty string, so the caller may ask
// before it knows whether the role exists.
template <class Rolle>
QString kontonummer(Rolle* r)
{
    return r ? r->LKtonr() : QString();
}

// Each record goes in a transaction of its own: an error halfway leaves the earlier ones removed,
// and a new run collects only the rest.
template <class R>
void alleEntfernen(const std::function<bool(R&)>& passt)
{
    for (const int32_t id : AlleIDs<R>(passt)) {
        R r;
        if (Lesen(r, id))
            RunInTransaction([&] { r.GetPB()->Remove(); });
    }
}

} // namespace

void BenutzerdatenLoeschen()
{
    RunInTransaction([] {
        einstellungenEntfernen<DFibuKl::TBenutzereinst, DFibuKl::TBenutzerdaten>(
            [](DFibuKl::TBenutzereinst& e) { return e.fArt == kArtPropColl; }, &DFibuKl::TBenutzerdaten::SetKeyRBenutzereinst,
            &DFibuKl::TBenutzerdaten::fBenutzereinst_ID);
    });
    // Without an open client the global part above has still run and is already complete.
    if (!dbMandant)
        return;
    RunInTransaction([] {
        einstellungenEntfernen<TBenutzereinst, TBenutzerdaten>([](TBenutzereinst& e) { return e.fArt == kArtPropColl; },
                                                               &TBenutzerdaten::SetKeyRBenutzereinst, &TBenutzerdaten::fBenutzereinst_ID);
    });
}

// Two passes keep the new numbers from meeting the old ones. If one address has number 10 and
// account 20 and another has 20 and 10, writing directly would give the first a number the second
// still holds; the placeholders free both beforehand.
void AdressnummernAbgleichen()
{
    MitWarten([] {
        const std::vector<int32_t> ids = AlleIDs<TAdresse>();
        // Both passes step through every ID, the skipped ones included, so the range is twice the
        // count: 50 addresses make 100 steps.
        WaitIndicator().Init(0, int64_t(ids.size()) * 2, QString());
        int64_t schritt = 0;
        // Both passes or neither: a number taken by an address of neither role would otherwise
        // stop the second pass with the first pass's placeholders left in every address.
        RunInTransaction([&] {
            for (size_t i = 0; i < ids.size(); ++i) {
                WaitIndicator().InfoLazy(QString(), ++schritt);
                TAdresse a;
                if (!Lesen(a, ids[i]) || (!a.LKunde() && !a.LLieferant()))
                    continue;
                // The index makes each placeholder different and the leading blank sets it apart
                // from a plain number: the first ID gets " 0", the next " 1".
                a.SNummer(u' ' + QString::number(i));
                a.GetPB()->Update();
            }
            for (const int32_t id : ids) {
                WaitIndicator().InfoLazy(QString(), ++schritt);
                TAdresse a;
                if (!Lesen(a, id))
                    continue;
                // The customer account has precedence: an address that is customer 10001 and
                // vendor 70001 becomes "10001". The vendor's number is used only where there is no
                // customer role.
                QString nummer = kontonummer(a.LKunde());
                if (!a.LKunde())
                    nummer = kontonummer(a.LLieferant());
                if (!a.LKunde() && !a.LLieferant())
                    continue;
                a.SNummer(nummer);
                a.GetPB()->Update();
            }
        });
    });
}

// A child window that refuses to close ends the tool with nothing changed. Closing and saving the
// profile come before the removal, so that window settings stored by these steps go as well; in
// the other order they could outlast it.
void FenstergroessenZuruecksetzen(TfmMainFibu* main)
{
    if (!main || !main->CanCloseAllForms())
        return;
    main->CloseAllForms();
    if (dbMandant)
        FMainSharedKomponenten::ProfilSpeichern(*main);
    if (!dbMandant)
        return;
    const int32_t benutzer = FibuFrageBenutzer();
    MitWarten([benutzer] {
        RunInTransaction([benutzer] {
            // User and kind must both match, so the window settings of other users and this user's
            // other settings stay.
            einstellungenEntfernen<TBenutzereinst, TBenutzerdaten>(
                [benutzer](TBenutzereinst& e) { return e.fSBenutzer_ID == benutzer && uint8_t(e.fArt) == kArtFenster; },
                &TBenutzerdaten::SetKeyRBenutzereinst, &TBenutzerdaten::fBenutzereinst_ID);
        });
    });
}

void SeitenwechselAusschalten()
{
    MitWarten([] {
        // Only records with the flag still set are collected, and each is saved in its own
        // transaction. A run broken off by an error can simply be repeated.
        for (const int32_t id : AlleIDs<TGliederschluessel>([](TGliederschluessel& g) { return bool(g.fSeitenwechsel); })) {
            TGliederschluessel g;
            if (!Lesen(g, id))
                continue;
            g.fSeitenwechsel = false;
            RunInTransaction([&] { g.GetPB()->Update(); });
        }
    });
}

void FragenFreischalten()
{
    // Every answer but yes leaves before anything is read or removed.
    if (glbQuestionMgr().ShowMessage(4100) != mrYes)
        return;
    const int32_t benutzer = FibuFrageBenutzer();
    // Only the questions: user 0 also holds the database lock of a workstation and the queued
    // tasks of every user, which must not go with them.
    MitWarten([benutzer] {
        if (dbMandant)
            alleEntfernen<TBenutzerTaetigkeit>([benutzer](TBenutzerTaetigkeit& t) {
                return (t.fBenutzer_ID == 0 || t.fBenutzer_ID == benutzer) && t.LTaetigkeit_Nr() == taQuestion;
            });
        // The global questions are freed without an open client too; the client's own list above
        // needs one.
        alleEntfernen<DFibuKl::TPBenutzerTaetigkeit>([benutzer](DFibuKl::TPBenutzerTaetigkeit& t) {
            return (t.fPBenutzer_ID == 0 || t.fPBenutzer_ID == benutzer) && t.LTaetigkeit_Nr() == DFibuBase::taQuestion;
        });
    });
    // Appears after the wait indicator has ended, and also when no record had to go.
    glbQuestionMgr().ShowMessage(4101);
}

void DoppelteBankverbindungen(TfmMainFibu* main)
{
    MitWarten([] {
        const bool plzPruefen = QxrLib::FrageJaNeinVorgabeNein(
            QStringLiteral("Auch doppelte Bankverbindungen (Kontonummer) bei selber Bank aber unterschiedlicher Adresse prüfen?"));
        const bool kundenLoeschen = QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Fragliche Kundenbankverbindungen löschen?"));
        // The two answers are passed in the reverse of the order in which they were asked. Both
        // are bool, so a swap would compile and delete connections on the wrong answer.
        BankverbindungenPruefen(kundenLoeschen, plzPruefen);
    });
    // Without a main window the check has still run; only the log is not shown.
    if (main)
        main->BankverbindungsLogAnzeigen();
}

// The names are keys and must match the menu entries letter by letter, their unusual spellings
// included. BenutzerdatenLoeschen opens no wait indicator itself, so its command wraps it.
void Installieren()
{
    Befehl(QStringLiteral("miAdressnummerablgeich"), [](TfmMainFibu*) { AdressnummernAbgleichen(); });
    Befehl(QStringLiteral("miBenutzerdatenpropcollloeschen"), [](TfmMainFibu*) { MitWarten(BenutzerdatenLoeschen); });
    Befehl(QStringLiteral("miFenstergroessepositionzuruecksetzen"), [](TfmMainFibu* main) { FenstergroessenZuruecksetzen(main); });
    Befehl(QStringLiteral("miSeitenwechselerzwingenausschalten"), [](TfmMainFibu*) { SeitenwechselAusschalten(); });
    Befehl(QStringLiteral("miExtrasSonstigesAlleFragenwiederfreischalten"), [](TfmMainFibu*) { FragenFreischalten(); });
    Befehl(QStringLiteral("miDoppellteBankverbindungen"), [](TfmMainFibu* main) { DoppelteBankverbindungen(main); });
}

void Entfernen()
{
    // Must list the same names as Installieren; one left out here would stay registered after the
    // removal.
    for (const char* name : {"miAdressnummerablgeich", "miBenutzerdatenpropcollloeschen", "miFenstergroessepositionzuruecksetzen",
                             "miSeitenwechselerzwingenausschalten", "miExtrasSonstigesAlleFragenwiederfreischalten",
                             "miDoppellteBankverbindungen"})
        BefehlEntfernen(QString::fromLatin1(name));
}

} // namespace InternStammdaten
