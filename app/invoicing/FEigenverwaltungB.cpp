/*
 * Runs the in-house customer administration: one MDI window that loads a customer by account
 * number, shows its administration record with programmes, notes, contact person, dealer,
 * balances, documents and calls, and stores the record when the user moves on. The data operations
 * come first, in the namespace Eigenverwaltung, then three dialogs (programme version, version
 * assignment from a file, customer choice), then the window. Control in the window turns on two
 * members: fGeladen, the shown account number with empty meaning no customer, and fOrigEV, the
 * bytes of the record as last read or stored. KundeLaden fills both and leeren resets them;
 * EVSpeichernWennGeaendert compares against the bytes and must run before another customer is
 * shown or a programme is edited, because a new record has no ID until then. Event filters on the
 * edits, and one on the whole application, start most of these steps.
 */
#include "app/invoicing/FEigenverwaltungB.h"
#include "platform/WaitIndicator.h"

#include "app/addresses/AdresseWaehlen.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FKundenSucheB.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/invoicing/EvEtiketten.h"
#include "app/invoicing/EvOnline.h"
#include "app/invoicing/TeilAktion.h"
#include "app/invoicing/EvTelefon.h"
#include "app/invoicing/EvTelefonServer.h"
#include "app/invoicing/EvTicketSeite.h"
#include "app/invoicing/FPrArtikel.h"
#include "app/invoicing/FPrNotiz.h"
#include "app/invoicing/FProgrammteil.h"
#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBelegSucheB.h"
#include "app/services/FOTRSBrowserB.h"
#include "app/services/archive/Archivista.h"
#include "base/utils/VersionUtils.h"
#include "app/services/EigenverwaltungPLaufwerk.h"
#include "app/services/FProtokollD.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/shell/FWaehlen.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/DMandantExTAPI.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "plugins/actions/ActionMgr.h"
#include "platform/DesktopLauncher.h"

#include "base/controls/MkCtrls.h"
#include "base/forms/FormBaseUtils.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/LogUtils.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtCore/QTextStream>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QCheckBox>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <QtWidgets/QApplication>

#include <climits>
#include <cstring>

namespace {

// Upper end for the date part of a search key. The lookups that begin at the newest programme
// version or note put it into the key, so no stored date may lie above it.
const TDateTime kEvSpaetestes(2958465);
// Column 0 of a programme row keeps the record's ID under this role. A row holds no record itself:
// gewaehltesProgramm reads the programme again by this ID, and ListeAufbauen uses it to find the
// old selection after a rebuild.
constexpr int kEvIdRolle = Qt::UserRole + 1;
// the programme category of a list row, for the documents of its row image
constexpr int kEvKatRolle = Qt::UserRole + 2;

// Status 0 is the only hit. For a seek that is half the test: the record found may belong to a
// neighbouring customer or programme, so the callers that seek compare the leading key fields as
// well.
bool evGefunden(TRecord& r) { return r.GetPB()->status() == 0; }

// Reads a customer by account number, trimmed and in capitals, so " ab12 " looks for AB12. A blank
// number gives null without a read and an unknown one gives null too; callers take null as "no
// such customer". The returned record belongs to the caller.
std::unique_ptr<TKunde> kundeMitNummer(const QString& ktonr)
{
    if (ktonr.trimmed().isEmpty())
        return nullptr;
    auto k = std::make_unique<TKunde>();
    k->GetPB()->SetStatusFilter({4});
    k->SetKeyKtonr(ktonr.trimmed().toUpper());
    k->GetPB()->Curr();
    return evGefunden(*k) ? std::move(k) : nullptr;
}

// The same lookup by address ID, the value by which the administration record refers to its
// customer, dealer and billing customer. ID 0 means "no reference" and gives null whatever the
// read brought, so an unset field can be passed in.
std::unique_ptr<TKunde> kundeMitID(int32_t adresseID)
{
    auto k = std::make_unique<TKunde>();
    k->GetPB()->SetStatusFilter({4});
    k->SetKeyAdresseID(adresseID);
    k->GetPB()->Curr();
    return adresseID != 0 && evGefunden(*k) ? std::move(k) : nullptr;
}

// Reads one record of class R by ID, null when it is absent or the ID is 0. Each call reads the
// stored state anew, which is what the saving code relies on to notice that a record was deleted
// or replaced while a window was open.
template <class R>
std::unique_ptr<R> mitID(int32_t id)
{
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4});
    r->SetKeyID(id);
    r->GetPB()->Curr();
    return id != 0 && evGefunden(*r) ? std::move(r) : nullptr;
}

// The customer's address as the address record class (a relation gives only its base layout).
std::unique_ptr<TAdresse> adresseVon(const TKunde* kunde) { return kunde ? mitID<TAdresse>(kunde->fAdresse_ID) : nullptr; }

// the name of the client's home currency, as the balance and the amount column show it
QString inlandWaehrungName()
{
    // The currency is reached through the company record, so its name is copied into the result
    // while that record is still alive. Without a company record or a home currency the text is
    // empty.
    const std::unique_ptr<TFirma> firma = TFirma::CreateAndInit();
    TBaseWaehrung* inland = firma ? firma->LWaehrung_Inland() : nullptr;
    return inland ? inland->LBezeichnung().trimmed() : QString();
}

// Value 0 is the unset date and shows as empty text. datumAus turns empty text back into 0, so an
// unset date survives loading and saving a form unchanged.
QString datumText(TDateTime d) { return d.Value() == 0 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// Reads a date typed as dd.MM.yyyy. Empty input is the unset date, not an error, so a caller that
// needs a date has to test for empty text first, as TfmAutoVersionD::Start does.
TDateTime datumAus(const QString& text, QWidget* feld, TFormBase* form)
{
    if (text.trimmed().isEmpty())
        return TDateTime(0);
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    // A day that does not exist, such as 31.02.2024, ends here as well as unreadable text. The
    // field gets the focus before the exception, so the user lands on the input that the message
    // names.
    if (!d.isValid()) {
        form->SetActiveControl(feld);
        throw EValidationViolation(QStringLiteral("Ungültiges Datum: %1").arg(text.trimmed()));
    }
    return TDateTime::FromDate(d);
}

// The position in this list is the value stored in fWartung: 0 none, 1 update and support, 2
// updates alone. Wartungsstatus tests for 1 and 2 directly, so reordering the entries would change
// the meaning of stored records.
const char* const kWartung[] = {"Keine Wartung", "Update und Support", "Nur Updates"};
// Letters for the narrow list column, in the order of kWartung. Ordinal 1, "Update und Support",
// shows as "J"; an entry added to one list needs its counterpart in the other.
const char* const kWartungKurz = "N|J|U";
// Again the position is the stored value, here of fVerrechnungsArt, and kVerrechnungKurz below
// follows the same order. The programme dialog clamps the stored value to 0..3, the range of this
// list.
const char* const kVerrechnung[] = {"Normal", "Miete", "Kostenlos", "Schule"};
const char* const kVerrechnungKurz = "N|M|K|S";
// Indexed by the stored lock reason after a clamp to 0..5, both in Wartungsstatus and in anzeigen.
// A longer or shorter list needs both clamps changed with it.
const char* const kSperrgrund[] = {"Insolvenz", "Betriebsaufgabe", "Fusionierung", "Steuerberater", "Anderes Produkt", "Sonstige"};
const char* const kDiskformat[] = {"Internet", "CDROM", "Kein Update"};

// Picks one entry from a list separated by bars: kurz("N|J|U", 2) gives "U". An ordinal outside
// the list, for instance 7 from an odd record, gives empty text instead of reading past the end.
QString kurz(const char* werte, int ordinal)
{
    const QStringList t = QString::fromLatin1(werte).split(QLatin1Char('|'));
    return ordinal >= 0 && ordinal < t.size() ? t[ordinal] : QString();
}

// N is deduced from the array, so the combo box gets exactly its entries in the same order. That
// is why the forms can store currentIndex() as the ordinal and set it back without a translation
// table.
template <size_t N>
QComboBox* auswahl(QWidget* owner, const char* name, const char* const (&werte)[N])
{
    auto* c = new QComboBox(owner);
    c->setObjectName(QString::fromLatin1(name));
    for (const char* w : werte)
        c->addItem(QString::fromUtf8(w));
    return c;
}

// F4 or a double click in an edit of a customer: the customer search is wanted
bool SucheVerlangt(QEvent* e)
{
    // The mouse event is answered before the cast further down, which is valid for key events
    // alone. F4 counts without modifiers, so Alt+F4 still reaches the window.
    if (e->type() == QEvent::MouseButtonDblClick)
        return true;
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    return k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier;
}

} // namespace

// ---------------------------------------------------------------- operations

namespace Eigenverwaltung {

// Running numbers are counted per administration record and category. The key is placed at the top
// of that range and the record found there is checked: if it belongs to the same record and
// category, its number plus one is next, otherwise the range is empty and counting starts at 1.
// With the numbers 1 and 3 stored the result is 4; a gap is not filled.
int16_t NaechsteLfdNr(int32_t eigenverwaltungID, int kategorie)
{
    TProgramm p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyCode(eigenverwaltungID, int8_t(kategorie), INT16_MAX, TDateTime(-693593), 0);
    p.GetPB()->Get(11);
    if (evGefunden(p) && p.fEigenverwaltung_ID == eigenverwaltungID && p.fKategorie == kategorie)
        return int16_t(p.fLfdNr + 1);
    return 1;
}

// Moves one programme, with its version history and its notes, to another customer and returns its
// new running number. The work is split into separate transactions: the move first, then, if
// wanted, the deletion of the emptied administration record, then that of the old customer. An
// exception from the last two therefore arrives when the move is already done, which zuordnen
// counts on.
int16_t ProgrammVerschieben(int32_t altEV, int kategorie, int16_t lfdNr, int32_t neuerKundeID, bool alteLoeschen)
{
    auto alt = mitID<TEigenverwaltung>(altEV);
    if (!alt)
        throw EValidationViolation(QStringLiteral("Der Eigenverwaltungsdatensatz existiert nicht mehr."));
    // Kept now because the old administration record may be gone by the time its customer is to be
    // deleted.
    const int32_t alterKunde = alt->fKunde_ID;
    int16_t neueNr = 0;
    RunInTransaction([&] {
        TEigenverwaltung neu;
        // A target customer without an administration record gets one here. Its billing address is
        // the customer's own billing reference, or the customer itself when that reference is 0.
        if (!neu.LesenFuerKunde(neuerKundeID)) {
            neu.ReInit();
            neu.fKunde_ID = neuerKundeID;
            if (auto k = kundeMitID(neuerKundeID))
                neu.fRechnung_Adresse_ID = k->fRechnung_Adresse_ID ? k->fRechnung_Adresse_ID : neuerKundeID;
            neu.GetPB()->Insert();
        }
        // On the same record the loops below would merely give the programme another number, so
        // the move is refused before a row is touched.
        if (neu.fID == altEV)
            throw EValidationViolation(QStringLiteral("Das Programm gehört bereits diesem Kunden."));
        neueNr = NaechsteLfdNr(neu.fID, kategorie);
        // Each pass seeks the first version still stored under the old key and rewrites its key to
        // the new place. The row thereby leaves the searched range, so the next pass can seek
        // again from the start instead of stepping along a key that is being changed. The loop
        // ends when the seek finds nothing or a row of another programme. History versions move
        // along with the active one.
        for (;;) {
            TProgramm p;
            p.GetPB()->SetStatusFilter({4, 9});
            p.SetKeyCode(altEV, int8_t(kategorie), lfdNr, kEvSpaetestes, INT32_MAX);
            p.GetPB()->Get(9);
            if (!evGefunden(p) || p.fEigenverwaltung_ID != altEV || p.fKategorie != kategorie || p.fLfdNr != lfdNr)
                break;
            p.fEigenverwaltung_ID = neu.fID;
            p.fLfdNr = neueNr;
            p.GetPB()->Update();
        }
        // The notes refer to their programme by record, category and number, not by its ID, so
        // they need the same rewriting. Left out, they would stay under the old customer's key.
        for (;;) {
            TPrNotiz n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.SetKeyProgramm(altEV, int8_t(kategorie), lfdNr, kEvSpaetestes, TDateTime(0.99999), 0);
            n.GetPB()->Get(9);
            if (!evGefunden(n) || n.fEigenverwaltung_ID != altEV || n.fKategorie != kategorie || n.fLfdNr != lfdNr)
                break;
            n.fEigenverwaltung_ID = neu.fID;
            n.fLfdNr = neueNr;
            n.GetPB()->Update();
        }
    });
    // From here on it is clean-up of the old customer, which the caller asked for by the check box
    // in the customer choice.
    if (!alteLoeschen)
        return neueNr;
    bool evWeg = false;
    RunInTransaction([&] {
        auto ev = mitID<TEigenverwaltung>(altEV);
        // ProgrammeAktuell being empty is not enough: history versions may be left without a
        // current one. The seek starts at category 0 and number 0, so a remaining programme row of
        // any category from 0 up keeps the record alive.
        if (ev && ev->ProgrammeAktuell().empty()) {
            TProgramm rest;
            rest.GetPB()->SetStatusFilter({4, 9});
            rest.SetKeyCode(altEV, 0, 0, kEvSpaetestes, INT32_MAX);
            rest.GetPB()->Get(9);
            if (!evGefunden(rest) || rest.fEigenverwaltung_ID != altEV) {
                ev->GetPB()->Remove();
                evWeg = true;
            }
        }
    });
    // The customer goes last and in a transaction of its own. If it has vanished meanwhile there
    // is nothing to do; if its administration record is still there, the exception refuses the
    // deletion and leaves the finished move alone.
    RunInTransaction([&] {
        auto k = kundeMitID(alterKunde);
        if (!k)
            return;
        // the administration record refers to its customer without a key of the engine
        if (!evWeg)
            throw ERIViolation(QStringLiteral("Der Kunde %1 hat noch Programme in der Eigenverwaltung und kann nicht gelöscht werden!")
                                   .arg(k->LKtonr().trimmed()));
        k->GetPB()->Remove();
    });
    return neueNr;
}

// A customer without an administration record counts as not locked: the read fails first and
// fSperrKennung is not looked at.
bool KundeGesperrt(int32_t adresseID)
{
    TEigenverwaltung ev;
    return ev.LesenFuerKunde(adresseID) && ev.fSperrKennung;
}

// Splits one line of the import file into fields. Quotes are dropped, tabs count as commas, and
// blanks split a field further. The line "10001"<tab>ART1,2 gives 10001, ART1 and 2; with "ART 1"
// instead it gives four fields and the number moves to position 3.
QStringList VersionsZeile(const QString& zeile)
{
    QString z = zeile;
    z.remove(QLatin1Char('"'));
    z.replace(QLatin1Char('\t'), QLatin1Char(','));
    QStringList felder;
    for (const QString& teil : z.split(QLatin1Char(','))) {
        const QStringList worte = teil.split(QRegularExpression(QStringLiteral("[\\x00- ]+")), Qt::SkipEmptyParts);
        // An empty field keeps its place: "10001,,2" gives 10001, an empty text and 2, so the
        // number is still found at index 2.
        if (worte.isEmpty())
            felder << QString();
        else
            felder << worte;
    }
    return felder;
}

// Gives the programmes named in a text file the version numbers of their product group. A line
// holds account number, article number and running number. Results are appended to the caller's
// vector while the run goes on, so they are there even if an exception ends it; level 5 marks a
// version assigned, level 7 a line that could not be carried out. Versions assigned before the end
// stay assigned.
void VersionenVergeben(const QString& datei, TDateTime versionsDatum, std::vector<TVersionsMeldung>& meldungen)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Datei %1 kann nicht geöffnet werden: %2").arg(datei, f.errorString()));
    // The whole file is read before the first change, because the progress display needs the
    // number of lines.
    QStringList zeilen;
    QTextStream in(&f);
    while (!in.atEnd())
        zeilen << in.readLine();
    TWaitScope warten;
    WaitIndicator().Init(0, zeilen.size(), QStringLiteral("..."));
    WaitIndicator().EnableAbort();
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString& zeile = zeilen.at(i);
        const QStringList feld = VersionsZeile(zeile);
        const QString ktonr = feld.value(0);
        // the user's stop ends the run here; the lines done keep their versions
        WaitIndicator().Info(i, ktonr);
        // Blank lines are passed over after the progress call, so the display still counts them.
        if (zeile.trimmed().isEmpty())
            continue;
        auto kunde = kundeMitNummer(ktonr);
        if (!kunde) {
            meldungen.push_back({7, ktonr + QStringLiteral(" nicht gefunden!")});
            continue;
        }
        TEigenverwaltung ev;
        if (!ev.LesenFuerKunde(kunde->fAdresse_ID)) {
            meldungen.push_back({7, ktonr + QStringLiteral(" ohne eigenverwaltung!")});
            continue;
        }
        const auto programme = ev.ProgrammeAktuell();
        // There is no jump to the next line here. With no programme the loop below does not run,
        // getroffen stays false, and the line also gets the "nicht gefunden" message at its end.
        if (programme.empty())
            meldungen.push_back({7, ktonr + QStringLiteral(" ohne programme!")});
        bool getroffen = false;
        for (const auto& p : programme) {
            auto artikel = p->Artikel();
            if (!artikel || artikel->LArtikelNummer().trimmed() != feld.value(1).trimmed())
                continue;
            // The number is parsed once an article has matched. A malformed number therefore ends
            // the whole run if the customer has the article, while for an article the customer
            // lacks the line is merely reported as not found.
            bool zahl = false;
            const int lfdNr = feld.value(2).toInt(&zahl);
            if (!zahl)
                throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(feld.value(2)));
            // A customer can have the same article several times; the running number tells these
            // programmes apart, so a match on the article alone is not enough.
            if (lfdNr != p->fLfdNr)
                continue;
            getroffen = true;
            // Taken from the list read at the start of the line; it serves the "old -> new"
            // message alone.
            const QString alt = p->Version();
            QString neu;
            RunInTransaction([&] {
                // the current version as stored now: a second line for it copies the first new one
                auto aktuell = std::make_unique<TProgramm>();
                aktuell->GetPB()->SetStatusFilter({4});
                aktuell->SetKeyAktuell(p->fEigenverwaltung_ID, p->fKategorie, p->fLfdNr, true);
                aktuell->GetPB()->Curr();
                if (!evGefunden(*aktuell))
                    throw EValidationViolation(ktonr + QStringLiteral(" programm nicht gefunden!"));
                TProgramm kopie;
                kopie.Assign(aktuell.get());
                // The copy keeps every field of the current version, price and maintenance
                // included, but must not keep its ID, since it is stored as a record of its own.
                kopie.fID = 0;
                // The product group supplies the four version numbers. An article without a group
                // keeps the numbers of the current version, and the new record differs by its
                // dates.
                if (auto gruppe = mitID<TPrGruppe>(artikel->fPrGruppe_ID)) {
                    kopie.fHauptVersionsNr = gruppe->fHauptVersionsNr;
                    kopie.fUnterVersionsNr = gruppe->fUnterVersionsNr;
                    kopie.fReleaseNr = gruppe->fReleaseNr;
                    kopie.fBuildNr = gruppe->fBuildNr;
                }
                kopie.SVersionsDatum(versionsDatum);
                kopie.SAenderungsDatum(TDateTime::FromDate(QDate::currentDate()));
                kopie.fAktiv = true;
                // The old version is set inactive before the new one is inserted. The key used for
                // the lookup above contains the active flag, so at no moment are two active
                // versions of one programme stored.
                aktuell->fAktiv = false;
                aktuell->GetPB()->Update();
                kopie.GetPB()->Insert();
                neu = kopie.Version();
            });
            // Reported after the transaction, so level 5 stands for a change that is stored.
            // TfmAutoVersionD::Start counts these messages as its total.
            meldungen.push_back({5, ktonr + QStringLiteral(" ok! (") + alt + QStringLiteral(" -> ") + neu + QStringLiteral(")")});
        }
        if (!getroffen)
            meldungen.push_back({7, ktonr + QStringLiteral(" programm nicht gefunden!")});
    }
    WaitIndicator().Info(zeilen.size(), QString());
}

// Builds the list of reasons against serving a customer, in the order shown to the hotline:
// download block, lock reason, maintenance, dunning. An empty list means nothing is in the way,
// and statusZeigen shows it as a green "OK". The record passed in need not be stored; only its
// fields and programmes are read.
QStringList Wartungsstatus(const TEigenverwaltung& ev)
{
    QStringList w;
    if (ev.fDownloadSperre)
        w << QStringLiteral("Downloadsperre");
    if (ev.fSperrKennung)
        w << QString::fromUtf8(kSperrgrund[std::clamp(int(ev.fSperrGrund), 0, 5)]);
    // Categories up to 2 are treated as main products. Whether there is one has to be known before
    // the second loop, because category 5 counts for the maintenance only without a main product.
    const auto programme = ev.ProgrammeAktuell();
    bool hauptprodukt = false;
    for (const auto& p : programme)
        hauptprodukt = hauptprodukt || p->fKategorie <= 2;
    bool gesperrt = false, voll = false, nurUpdate = false;
    // Example: a programme of category 1 without maintenance and one of category 5 with full
    // maintenance give "keine Wartung", since the second is skipped. If the customer has the
    // category 5 programme alone, it counts and no maintenance text appears.
    for (const auto& p : programme) {
        if (!(p->fKategorie <= 2 || (p->fKategorie == 5 && !hauptprodukt)))
            continue;
        // The lock is asked first, so the maintenance of a locked programme does not count, even
        // when fWartung is 1.
        if (p->fGesperrt)
            gesperrt = true;
        else if (p->fWartung == 1)
            voll = true;
        else if (p->fWartung == 2)
            nurUpdate = true;
    }
    // The best case wins: one programme with full maintenance silences all four texts, then comes
    // update only, then a locked programme. A customer with programmes of other categories alone
    // gets "keine Wartung"; "kein Programm" is kept for an empty list.
    if (!voll) {
        if (nurUpdate)
            w << QStringLiteral("nur Update");
        else if (gesperrt)
            w << QStringLiteral("Prog. Sperre");
        else if (!programme.empty())
            w << QStringLiteral("keine Wartung");
        else
            w << QStringLiteral("kein Programm");
    }
    // A dunning block takes the place of the level, so the two texts do not appear together. The
    // prefix tells that the billing customer's account is involved.
    const TMahnstand mahn = Mahnstand(ev);
    if (mahn.sperre)
        w << mahn.praefix + QStringLiteral("Mahnsperre");
    else if (mahn.stufe > 0)
        w << mahn.praefix + QStringLiteral("Mahnstufe ") + QString::number(mahn.stufe);
    return w;
}

// Finds the highest dunning level and a possible block over the open items of the customer's
// account and, if different, of the billing customer's account. Without a customer the result
// stays at its initial state.
TMahnstand Mahnstand(const TEigenverwaltung& ev)
{
    TMahnstand stand;
    std::unique_ptr<TKunde> kunde = ev.KundeLesen();
    if (!kunde)
        return stand;
    const TDateTime heute = TDateTime::FromDate(QDate::currentDate());
    // Whether an item of the account added to the level or to the block.
    const auto konto = [&](int32_t kontoID) {
        bool beigetragen = false;
        TOPHeader o;
        // Walks the items of one account: the key is set to the account with empty remaining
        // parts, and the loop stops at the first item of another account or when the read reports
        // an end.
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(), QString(), false);
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == kontoID; o.GetPB()->Next()) {
            // Paid items and items whose open sum is zero or negative, such as credits, are passed
            // over, so they can neither raise the level nor cause a block.
            if (o.fBezahlt || !(o.LSummeOffen()->LBetragPrimaer() > Currency()))
                continue;
            const TMahnsperre sperre = o.LMahnsperre_Nr();
            const TDateTime bis = o.LMahnsperreBis();
            // an empty date is stored as the null date, which lies before any day
            const bool leer = bis.Value() == 0 || bis.Value() <= NullDateTime + 1.0;
            // The last day still belongs to the block, because the comparison is strict and uses
            // the date part. A block until 10 May holds on 10 May; from 11 May the item's level
            // counts again. A block without an end date does not end.
            const bool beendet = !leer && bis.DatePart() < heute.DatePart();
            // Items without a block in force add their level, and the largest wins: levels 1 and 3
            // give 3. An item under a running general block falls through both branches and adds
            // nothing.
            if (sperre == msKeineSperre || beendet) {
                if (o.fMahnstufe > 0)
                    beigetragen = true;
                stand.stufe = std::max(stand.stufe, int(o.fMahnstufe));
            } else if (sperre != msAllgSperre) {
                // a block that has not ended, other than the general one
                stand.sperre = true;
                beigetragen = true;
            }
        }
        return beigetragen;
    };
    // The result for the customer's own account is not used. The return value matters for the
    // billing account below, where it decides on the prefix.
    if (TKonto* k = kunde->LKonto())
        konto(k->fID);
    // The billing customer's items count too when it is another address.
    if (kunde->fRechnung_Adresse_ID != 0 && kunde->fRechnung_Adresse_ID != kunde->fAdresse_ID)
        if (auto rechnung = kundeMitID(kunde->fRechnung_Adresse_ID))
            if (TKonto* k = rechnung->LKonto(); k && konto(k->fID))
                stand.praefix = QStringLiteral("RechAdr: ");
    return stand;
}

// Builds the address block for the clipboard: names, contact person, street and town, then
// telephone, fax, e-mail and account number, then the contact person's own numbers. Empty values
// leave no line. Without an address record the text is empty.
QString Adresskopf(TKunde& kunde, TAnsprechpartner* ansprechpartner)
{
    TBaseAdresse* a = kunde.LAdresse();
    if (!a)
        return QString();
    QString t;
    // Adds the trimmed value and a line end, or nothing for a blank value. Post code and town are
    // joined by a blank before they come here; when both are missing the result is a blank, which
    // is dropped too.
    const auto zeile = [&t](const QString& wert) {
        if (!wert.trimmed().isEmpty())
            t += wert.trimmed() + QLatin1Char('\n');
    };
    // capitals for a foreign address, with the sharp s written out as the post writes it
    const auto gross = [](QString s) { return s.replace(QChar(0x00DF), QStringLiteral("SS")).toUpper(); };
    zeile(a->LFirmenname_1());
    zeile(a->LFirmenname_2());
    zeile(a->LFirmenname_3());
    if (ansprechpartner)
        zeile(ansprechpartner->Bezeichnung());
    zeile(a->LStrasse());
    const std::unique_ptr<TFirma> firma = TFirma::CreateAndInit();
    // An address without a country, or a client without a company record, counts as domestic, so
    // the country is written only where it is known to differ.
    const bool inland = !firma || a->fNation_ID == 0 || a->fNation_ID == firma->fNation_ID;
    if (inland) {
        zeile(a->LPlz().trimmed() + QLatin1Char(' ') + a->LOrt().trimmed());
    } else {
        zeile(a->LPlz().trimmed() + QLatin1Char(' ') + gross(a->LOrt().trimmed()));
        TBaseNation* n = a->LNation();
        // The country is added without a line end; the newline after the branch supplies it. For a
        // domestic address that same newline leaves an empty line below the town.
        t += n ? gross(n->LBezeichnung().trimmed()) : QString();
    }
    t += QLatin1Char('\n');
    // One number is enough in the head: the first telephone, or the second when the first is
    // blank.
    const QString telefon = a->LTelefon_1().trimmed().isEmpty() ? a->LTelefon_2().trimmed() : a->LTelefon_1().trimmed();
    // Label and value are separated by a tab, so pasted text lines up; a blank value drops the
    // label as well.
    const auto feld = [&t](const QString& name, const QString& wert) {
        if (!wert.trimmed().isEmpty())
            t += name + QLatin1Char('\t') + wert.trimmed() + QLatin1Char('\n');
    };
    feld(QStringLiteral("Tel.:"), telefon);
    feld(QStringLiteral("Fax:"), a->LFax());
    feld(QStringLiteral("E-Mail:"), a->LE_Mail());
    t += QStringLiteral("Kundennummer: ") + kunde.LKtonr().trimmed();
    if (ansprechpartner) {
        t += QStringLiteral("\n\nAnsprechpartner: \n");
        zeile(ansprechpartner->Bezeichnung());
        // The three telephone numbers share one label, as do the two e-mail addresses. Up to five
        // lines follow, fewer when fields are blank.
        feld(QStringLiteral("Tel.:"), ansprechpartner->LTelefon());
        feld(QStringLiteral("Tel.:"), ansprechpartner->LTelefon_mobil());
        feld(QStringLiteral("Tel.:"), ansprechpartner->LTelefon_privat());
        feld(QStringLiteral("E-Mail:"), ansprechpartner->LE_Mail());
        feld(QStringLiteral("E-Mail:"), ansprechpartner->LE_Mail_privat());
    }
    return t;
}

// Lists the customers that have the given one as their billing address. The loop runs along the
// billing key until the reference changes. A customer with address ID 0 gives an empty list, since
// that value would match customers without a billing reference.
std::vector<TRechAdrEintrag> RechnungsadresseFuer(const TKunde& kunde)
{
    std::vector<TRechAdrEintrag> liste;
    const int32_t id = kunde.fAdresse_ID;
    if (id == 0)
        return liste;
    TKunde k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRRechnungsadresse(id);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fRechnung_Adresse_ID == id; k.GetPB()->Next()) {
        // A customer may name itself as its billing address; that is no foreign entry and is left
        // out.
        if (k.fAdresse_ID == id)
            continue;
        // the window keeps 101 address blocks; more customers are not listed
        if (liste.size() >= 101)
            break;
        TBaseAdresse* a = k.LAdresse();
        const QString ktonr = k.LKtonr().trimmed();
        // The block is the multi-line text shown as the tool tip of the entry. It starts with the
        // account number and keeps empty name lines, while the list text is number, blank, company
        // name. The double click in cxRechAddr takes the number back from before the first blank.
        QStringList block {ktonr};
        if (a) {
            for (const QString& n : {a->LFirmenname_1(), a->LFirmenname_2(), a->LFirmenname_3(), a->LStrasse()})
                block << n.trimmed();
            block << a->LPlz().trimmed() + QLatin1Char(' ') + a->LOrt().trimmed();
        }
        const auto voll = adresseVon(&k);
        liste.push_back({ktonr + QLatin1Char(' ') + (voll ? voll->FirmenName().trimmed() : QString()),
                         block.join(QLatin1Char('\n'))});
    }
    return liste;
}

// Name, address and commission of the customer's first sales representative as display texts.
// Without a representative the fields stay empty, so the labels in the window are cleared by the
// same assignment that fills them.
THaendlerInfo HaendlerInfo(TKunde& kunde)
{
    THaendlerInfo info;
    TBaseVertreter* v = kunde.LVertreter1();
    if (!v)
        return info;
    // The name parts are collected first and then joined, so a missing middle part leaves no
    // double blank.
    QStringList name;
    for (const QString& n : {v->LName1().trimmed(), v->LName2().trimmed(), v->LName3().trimmed()})
        if (!n.isEmpty())
            name << n;
    info.name = name.join(QLatin1Char(' '));
    info.anschrift = v->LStrasse().trimmed() + QStringLiteral(", ") + v->LPlz().trimmed() + QLatin1Char(' ') + v->LOrt().trimmed();
    info.prozent = FormatCurr(QStringLiteral("#0.00"), Currency(kunde.fProvision_1));
    return info;
}

} // namespace Eigenverwaltung

// ---------------------------------------------------------------- programme detail

TfmProgrammD::TfmProgrammD(QWidget* owner) : TFormBaseDetail(owner), fProgramm(std::make_unique<TProgramm>())
{
    // Builds the programme dialog in code. Vorbereiten has to follow before it is shown, because
    // the administration record's ID and the version to replace come from there.
    setObjectName(QStringLiteral("fmProgrammD"));
    setWindowTitle(QStringLiteral("Programm"));
    SetSaveCaption(windowTitle());
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // The label is made the buddy of its field, so the letter marked with & in the label moves the
    // focus to the field.
    const auto zeile = [&](const char* name, const QString& text, QWidget* w) {
        w->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        f->addRow(l, w);
    };
    edArtikel = new QLineEdit(this);
    zeile("edArtikel", QStringLiteral("&Artikel:"), edArtikel);
    edVersion = new QLineEdit(this);
    zeile("edVersion", QStringLiteral("&Version:"), edVersion);
    edBenutzer = new QLineEdit(this);
    zeile("edBenutzer", QStringLiteral("Anzahl &Benutzer:"), edBenutzer);
    cbWartung = auswahl(this, "cbWartung", kWartung);
    zeile("cbWartung", QStringLiteral("&Wartung:"), cbWartung);
    cbVerrechnungsArt = auswahl(this, "cbVerrechnungsArt", kVerrechnung);
    zeile("cbVerrechnungsArt", QStringLiteral("Ve&rrechnungsart:"), cbVerrechnungsArt);
    edPreis = new QLineEdit(this);
    zeile("edPreis", QStringLiteral("&Preis:"), edPreis);
    edVertrag = new QLineEdit(this);
    zeile("edVertrag", QStringLiteral("Ver&tragsdatum:"), edVertrag);
    edAblauf = new QLineEdit(this);
    zeile("edAblauf", QStringLiteral("Ab&laufdatum:"), edAblauf);
    cbGesperrt = new QCheckBox(QStringLiteral("&Gesperrt"), this);
    cbGesperrt->setObjectName(QStringLiteral("cbGesperrt"));
    f->addRow(QString(), cbGesperrt);
    v->addLayout(f);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    auto* nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    unten->addWidget(nbOk);
    unten->addWidget(nbAbbrechen);
    v->addLayout(unten);
    // The button, and F12 through the action below, lead to the same DoOk, so checks and saving
    // cannot differ between mouse and keyboard.
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { DoCancel(); });
    auto* speichern = new QAction(QStringLiteral("Speichern"), this);
    speichern->setShortcut(Qt::Key_F12);
    addAction(speichern);
    ConnectGuarded(speichern, &QAction::triggered, [this] { DoOk(); });
    // For a new programme the article comes first. When a version is changed the article edit is
    // disabled by Load, so the focus has to begin at the version.
    activeControls->activeAtNew = edArtikel;
    activeControls->activeAtChange = edVersion;
    resize(380, 320);
}

// Sets the dialog up for a new programme, or with vorbild for a new version of an existing one.
// The copy loses its ID but keeps the running number, and fVorbildID remembers which record is to
// be retired. Load and Save take fVorbildID, not the dialog mode, as the sign for the second case.
void TfmProgrammD::Vorbereiten(const TEigenverwaltung& ev, const TProgramm* vorbild)
{
    fProgramm->ReInit();
    if (vorbild) {
        fProgramm->Assign(const_cast<TProgramm*>(vorbild));
        fVorbildID = vorbild->fID;
        fProgramm->fID = 0;
    }
    fProgramm->fEigenverwaltung_ID = ev.fID;
}

void TfmProgrammD::Load()
{
    auto a = fProgramm->Artikel();
    edArtikel->setText(a ? a->LArtikelNummer().trimmed() : QString());
    // A new version belongs to the same product. Changing the article could change the category,
    // and with it the key under which history and notes are found.
    edArtikel->setEnabled(fVorbildID == 0);
    // For a new programme the version is left empty, which Validate refuses, so the user has to
    // type one; the number of users starts at 1.
    edVersion->setText(fVorbildID ? fProgramm->Version() : QString());
    edBenutzer->setText(fVorbildID ? QString::number(fProgramm->fBenutzeranzahl) : QStringLiteral("1"));
    // Stored values outside the list are pulled to its ends, so the combo box has a selection and
    // Validate does not write back the -1 of an empty choice.
    cbWartung->setCurrentIndex(std::clamp(int(fProgramm->fWartung), 0, 2));
    cbVerrechnungsArt->setCurrentIndex(std::clamp(int(fProgramm->fVerrechnungsArt), 0, 3));
    edPreis->setText(Currency(fProgramm->fPreis).ToString(2));
    edVertrag->setText(datumText(fProgramm->LVertragsDatum()));
    edAblauf->setText(datumText(fProgramm->LAblaufDatum()));
    cbGesperrt->setChecked(fProgramm->fGesperrt);
}

// Checks the input and copies it into fProgramm. Each failing check puts the focus on its field
// before it throws. Article, version and number of users are tested before the record is touched.
void TfmProgrammD::Validate()
{
    TPrArtikel a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyArtikelNummer(edArtikel->text().trimmed());
    a.GetPB()->Curr();
    if (!evGefunden(a)) {
        SetActiveControl(edArtikel);
        throw EValidationViolation(QStringLiteral("Artikel \"%1\" nicht gefunden!").arg(edArtikel->text().trimmed()));
    }
    // One to four numbers separated by dots, each from 0 to 32767, since they are stored as 16-bit
    // values. "1.2" gives 1, 2, 0, 0. Empty text splits into one empty part, which is no number,
    // and "1.2.3.4.5" has too many parts, so both are refused.
    const QStringList teile = edVersion->text().trimmed().split(QLatin1Char('.'));
    bool ok = teile.size() >= 1 && teile.size() <= 4;
    int16_t nr[4] = {0, 0, 0, 0};
    for (int i = 0; ok && i < teile.size(); ++i) {
        const int n = teile[i].toInt(&ok);
        ok = ok && n >= 0 && n <= INT16_MAX;
        nr[i] = int16_t(n);
    }
    if (!ok) {
        SetActiveControl(edVersion);
        throw EValidationViolation(QStringLiteral("Version in der Form 1.2.3.4 eingeben!"));
    }
    // 0 is allowed; a negative number or one above 32767 would not survive the cast to the 16-bit
    // field below.
    bool benutzerOk = false;
    const int benutzer = edBenutzer->text().trimmed().toInt(&benutzerOk);
    if (!benutzerOk || benutzer < 0 || benutzer > INT16_MAX) {
        SetActiveControl(edBenutzer);
        throw EValidationViolation(QStringLiteral("Ungültige Anzahl Benutzer!"));
    }
    // From here the record is filled. A bad price or date further down still throws with part of
    // the fields written, which does no harm because the next attempt writes the same fields
    // again.
    fProgramm->fPrArtikel_ID = a.fID;
    // The category is taken from the article, not typed. Save needs it for the running number, so
    // it has to be set before saving.
    fProgramm->fKategorie = a.fKategorie;
    fProgramm->fHauptVersionsNr = nr[0];
    fProgramm->fUnterVersionsNr = nr[1];
    fProgramm->fReleaseNr = nr[2];
    fProgramm->fBuildNr = nr[3];
    fProgramm->fBenutzeranzahl = int16_t(benutzer);
    fProgramm->fWartung = int8_t(cbWartung->currentIndex());
    fProgramm->fVerrechnungsArt = int8_t(cbVerrechnungsArt->currentIndex());
    Currency preis;
    // An empty price counts as 0; the text that failed to convert is quoted in the message.
    if (!Currency::TryFromString(edPreis->text().trimmed().isEmpty() ? QStringLiteral("0") : edPreis->text().trimmed(), preis)) {
        SetActiveControl(edPreis);
        throw EValidationViolation(QStringLiteral("Ungültiger Preis: %1").arg(edPreis->text().trimmed()));
    }
    fProgramm->fPreis = preis;
    fProgramm->SVertragsDatum(datumAus(edVertrag->text(), edVertrag, this));
    fProgramm->SAblaufDatum(datumAus(edAblauf->text(), edAblauf, this));
    fProgramm->fGesperrt = cbGesperrt->isChecked();
}

// Stores the version as a new record in both cases; an existing programme version is retired, not
// overwritten. Version and change date are both set to today.
void TfmProgrammD::Save()
{
    const TDateTime heute = TDateTime::FromDate(QDate::currentDate());
    RunInTransaction([&] {
        // a new version replaces the current one, which stays as history
        if (fVorbildID) {
            // Read again inside the transaction. If the version has been deleted, or is no longer
            // the active one because someone else stored a newer one, saving stops here; otherwise
            // the programme would end up with two active versions.
            auto alt = mitID<TProgramm>(fVorbildID);
            if (!alt || !alt->fAktiv)
                throw EValidationViolation(QStringLiteral("Das Programm wurde inzwischen geändert."));
            alt->fAktiv = false;
            alt->GetPB()->Update();
        } else {
            // A programme without a predecessor gets its number at the last moment, from what is
            // stored now, not from what was stored when the dialog opened.
            fProgramm->fLfdNr = Eigenverwaltung::NaechsteLfdNr(fProgramm->fEigenverwaltung_ID, fProgramm->fKategorie);
        }
        fProgramm->fAktiv = true;
        fProgramm->SVersionsDatum(heute);
        fProgramm->SAenderungsDatum(heute);
        fProgramm->GetPB()->Insert();
    });
}

// ---------------------------------------------------------------- version assignment

TfmAutoVersionD::TfmAutoVersionD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAutoVersionD"));
    setWindowTitle(QStringLiteral("Automatische Versionsvergabe"));
    SetSaveCaption(windowTitle());
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto* zeile = new QHBoxLayout;
    // The path is a suggestion in the user's home directory; the file need not exist before the
    // start.
    edFileName = new QLineEdit(QDir::home().filePath(QStringLiteral("import.txt")), this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    nbDatei = new QPushButton(QStringLiteral("..."), this);
    nbDatei->setObjectName(QStringLiteral("nbDatei"));
    zeile->addWidget(edFileName, 1);
    zeile->addWidget(nbDatei);
    auto* l = new QLabel(QStringLiteral("Dateiname:"), this);
    l->setBuddy(edFileName);
    f->addRow(l, zeile);
    edDatum = new QLineEdit(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), this);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    auto* ld = new QLabel(QStringLiteral("Versionsdatum"), this);
    ld->setBuddy(edDatum);
    f->addRow(ld, edDatum);
    edGruppe = new QLineEdit(this);
    edGruppe->setObjectName(QStringLiteral("edGruppe"));
    edGruppe->setEnabled(false);
    f->addRow(QStringLiteral("Gruppe:"), edGruppe);
    v->addLayout(f);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    nbStart = new QPushButton(QStringLiteral("Start"), this);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    auto* zu = new QPushButton(QStringLiteral("&Schließen"), this);
    zu->setObjectName(QStringLiteral("nbSchliessen"));
    unten->addWidget(nbStart);
    unten->addWidget(zu);
    v->addLayout(unten);
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { Start(); });
    ConnectGuarded(zu, &QPushButton::clicked, [this] { DoCancel(); });
    // The dialog opens in the folder of the path now in the edit. If it is cancelled or gives no
    // name, the edit keeps its text.
    ConnectGuarded(nbDatei, &QPushButton::clicked, [this] {
        TFileDialogRequest r;
        r.filter = QStringLiteral("Alle (*)|*|Text (*.txt)|*.txt");
        r.fileName = edFileName->text();
        r.initialDir = QFileInfo(edFileName->text()).absolutePath();
        if (UiServices().FileDialog(r) && !r.fileName.isEmpty())
            edFileName->setText(r.fileName);
    });
    auto* start = new QAction(QStringLiteral("Start"), this);
    start->setShortcut(Qt::Key_F12);
    addAction(start);
    ConnectGuarded(start, &QAction::triggered, [this] { Start(); });
    resize(460, 150);
}

// Runs the assignment and shows the protocol. The dialog stays open afterwards, so another file
// can follow.
void TfmAutoVersionD::Start()
{
    // datumAus would accept the empty text as the unset date, and all versions of the run would
    // get it, so emptiness is refused before.
    if (edDatum->text().trimmed().isEmpty()) {
        SetActiveControl(edDatum);
        throw EValidationViolation(QStringLiteral("Datum darf nicht leer sein!"));
    }
    const TDateTime datum = datumAus(edDatum->text(), edDatum, this);
    std::vector<Eigenverwaltung::TVersionsMeldung> meldungen;
    QString abbruch;
    // The messages are collected in the vector even if the run throws. With nothing collected, as
    // when the file cannot be opened, the exception goes on to the user; otherwise its text
    // becomes the last warning of the protocol.
    try {
        Eigenverwaltung::VersionenVergeben(edFileName->text().trimmed(), datum, meldungen);
    } catch (const Exception& e) {
        // a run ended early still shows what it did before
        if (meldungen.empty())
            throw;
        abbruch = e.Message();
    }
    // the protocol holds the warnings and errors of the run
    TLogHeader log;
    // Takes level 6 and above as warnings; lower levels are only counted. A file with three
    // versions assigned and one unknown customer gives one warning and "3 Programme mit neuer
    // Version."
    log.setBezeichnung(QStringLiteral("Automatische Versionsvergabe"));
    log.setZeitpunkt(TDateTime::Now());
    for (const auto& m : meldungen)
        if (m.stufe >= 6)
            log.AddData(TDateTime::Now(), m.text);
    if (!abbruch.isEmpty())
        log.AddData(TDateTime::Now(), QStringLiteral("Abbruch: ") + abbruch);
    int ok = 0;
    for (const auto& m : meldungen)
        ok += m.stufe < 6 ? 1 : 0;
    log.AddData(TDateTime::Now(), QStringLiteral("%1 Programme mit neuer Version.").arg(ok));
    FProtokollD::ProtokollAnzeigen(log);
}

// ---------------------------------------------------------------- customer choice

TfmEVKundenAuswahl::TfmEVKundenAuswahl(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEVKundenAuswahl"));
    setWindowTitle(QStringLiteral("Kundenauswahl"));
    SetSaveCaption(windowTitle());
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edKunde = new QLineEdit(this);
    edKunde->setObjectName(QStringLiteral("edKunde"));
    // The filter brings F4, the double click and the leaving of the edit to this form; the edit
    // itself has no signal that tells why the focus went.
    edKunde->installEventFilter(this);
    // setText does not emit textEdited, so the handler does not call itself. The cursor is saved
    // and set back because setText moves it to the end, which would disturb typing in the middle.
    connect(edKunde, &QLineEdit::textEdited, this, [this](const QString& t) {
        // upper case as the account search keeps its keys
        const int pos = edKunde->cursorPosition();
        edKunde->setText(t.toUpper());
        edKunde->setCursorPosition(pos);
    });
    auto* l = new QLabel(QStringLiteral("Kunde:"), this);
    l->setBuddy(edKunde);
    f->addRow(l, edKunde);
    cbAltenKundenLoeschen = new QCheckBox(QStringLiteral("alten Kunden löschen (wenn möglich)"), this);
    cbAltenKundenLoeschen->setObjectName(QStringLiteral("cbAltenKundenLoeschen"));
    cbAltenKundenLoeschen->setChecked(true);
    f->addRow(QString(), cbAltenKundenLoeschen);
    v->addLayout(f);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("nbOk"));
    auto* zu = new QPushButton(QStringLiteral("&Schließen"), this);
    zu->setObjectName(QStringLiteral("nbSchliessen"));
    unten->addWidget(ok);
    unten->addWidget(zu);
    v->addLayout(unten);
    ConnectGuarded(ok, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(zu, &QPushButton::clicked, [this] { DoCancel(); });
    auto* speichern = new QAction(QStringLiteral("Speichern"), this);
    speichern->setShortcut(Qt::Key_F12);
    addAction(speichern);
    ConnectGuarded(speichern, &QAction::triggered, [this] { DoOk(); });
    activeControls->activeAtChange = edKunde;
    resize(360, 120);
}

bool TfmEVKundenAuswahl::AltenKundenLoeschen() const { return cbAltenKundenLoeschen->isChecked(); }

// Turns the typed text into a customer: first as an account number, then as a match code, and if
// neither is unique through the search window. It runs when the edit is left and again on OK.
void TfmEVKundenAuswahl::kundeAufloesen()
{
    const QString text = edKunde->text().trimmed().toUpper();
    if (text.isEmpty()) {
        fKunde = 0;
        fKundeText.clear();
        return;
    }
    // The text still is the number of the customer found last, so leaving the edit a second time
    // neither reads again nor opens the search.
    if (fKunde != 0 && text == fKundeText)
        return;
    std::unique_ptr<TKunde> k = kundeMitNummer(text);
    if (!k) {
        // a match code that one customer alone has is taken directly
        TKontosuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        // The key starts at account type 0 and the typed match code. The row found is compared
        // with the full text, so "MAY" does not take a customer whose code is "MAYER".
        s.SetKeyNach_Kontoart(0, text, 0, QString(), 0);
        s.GetPB()->Get(9);
        if (s.GetPB()->status() == 0 && s.fKontoart == 0 && s.LMatchcode().trimmed() == text) {
            // The number is copied before the next read, which replaces the contents of s.
            const QString ktonr = s.LKtonr().trimmed();
            s.GetPB()->Next();
            // The code is unique when there is no further row, or the next row has another account
            // type or another code. If two customers share it, k stays null and the search opens
            // for the user to decide.
            const bool einzig = s.GetPB()->status() != 0 || s.fKontoart != 0 || s.LMatchcode().trimmed() != text;
            if (einzig)
                k = kundeMitNummer(ktonr);
        }
    }
    if (!k)
        kundeSuchen();
    else
        kundeUebernehmen(k.get());
}

void TfmEVKundenAuswahl::kundeSuchen()
{
    const QString gewaehlt = TfmKundenSucheB::KundeWaehlen(edKunde->text(), edKunde);
    // The record read by number is a temporary that lives until this call has returned, so passing
    // its raw pointer is sound as long as kundeUebernehmen copies what it needs. A cancelled
    // search passes null and empties the choice.
    kundeUebernehmen(gewaehlt.isEmpty() ? nullptr : kundeMitNummer(gewaehlt).get());
}

// Sets ID, remembered text and edit together. The text must be what the edit then shows, because
// kundeAufloesen compares the two to see whether something new was typed.
void TfmEVKundenAuswahl::kundeUebernehmen(const TKunde* k)
{
    fKunde = k ? k->fAdresse_ID : 0;
    fKundeText = k ? k->LKtonr().trimmed() : QString();
    edKunde->setText(fKundeText);
}

bool TfmEVKundenAuswahl::eventFilter(QObject* o, QEvent* e)
{
    const bool suchen = SucheVerlangt(e);
    if (o == edKunde && suchen) {
        // the account search opened on the text; its choice is shown
        Application().Guard(this, [this] { kundeSuchen(); });
        return true;
    }
    if (o == edKunde && e->type() == QEvent::FocusOut) {
        // Switching to another program or opening a popup takes the focus as well, but is no
        // leaving. Without this test a half-typed number would open the search window on every
        // such switch.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            Application().Guard(this, [this] { kundeAufloesen(); });
    }
    return TFormBaseDetail::eventFilter(o, e);
}

void TfmEVKundenAuswahl::Validate()
{
    // OK leaves the edit first, so what is typed is resolved as leaving it does
    kundeAufloesen();
    if (fKunde == 0) {
        SetActiveControl(edKunde);
        throw EValidationViolation(QStringLiteral("Kunde auswählen!"));
    }
}

// ---------------------------------------------------------------- browse

QPointer<TfmEigenverwaltungB>& TfmEigenverwaltungB::Offen()
{
    // The one open administration window. As a QPointer it turns null by itself when the window is
    // destroyed, so Zeigen and the external call cannot reach a window that is gone.
    static QPointer<TfmEigenverwaltungB> offen;
    return offen;
}

// Shows the window, creating it when none is open. A window that exists keeps its place; only a
// new one is made an MDI child and moved.
TfmEigenverwaltungB* TfmEigenverwaltungB::Zeigen(TfmMainFibu* main)
{
    TfmEigenverwaltungB* f = Offen();
    if (!f) {
        f = new TfmEigenverwaltungB(main);
        Offen() = f;
        f->MakeMDIChild();
        // the hotline's window takes the top left corner of the work area
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            sub->move(0, 0);
    }
    f->Show();
    TFormBaseRecycler::Recycle(f);
    f->SetActiveControl(f->edKunde);
    return f;
}

TfmEigenverwaltungB::TfmEigenverwaltungB(QWidget* owner) : TFormBase(owner), fEV(std::make_unique<TEigenverwaltung>())
{
    // The constructor builds all controls in code, then the actions, then the connections, then
    // telephone and archive, and ends with leeren, which sets the enabled states. Code that runs
    // from leeren, such as the list and the document search, needs everything before it, so new
    // parts belong above that call.
    setObjectName(QStringLiteral("fmEigenverwaltungB"));
    setWindowTitle(QStringLiteral("Eigenverwaltung"));
    auto* v = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    auto* links = new QFormLayout;
    edKunde = new QLineEdit(this);
    edKunde->setObjectName(QStringLiteral("edKunde"));
    edKunde->setMaxLength(50);
    // This edit steers the window: entering it stores and empties, leaving it or pressing Enter
    // loads. Buttons beside it get no focus by click, since the move of the focus would set off
    // these steps.
    edKunde->installEventFilter(this);
    auto* lk = new QLabel(QStringLiteral("&Kunde:"), this);
    lk->setBuddy(edKunde);
    {
        // the archive's documents of the record (its customer's address), through a data source
        // that carries a copy of the shown record
        dsEV = new TMkDataSource(this);
        dsEV->SetDictionary(dbMandant);
        dsEV->SetRecClass(TEigenverwaltung::StaticClass());
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(edKunde, 1);
        nbBelegarchiv = BelegarchivButton(this, this, dsEV);
        nbBelegarchiv->setFocusPolicy(Qt::NoFocus);
        zeile->addWidget(nbBelegarchiv);
        links->addRow(lk, zeile);
    }
    const auto label = [this, links](const char* name, const QString& text) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        links->addRow(text, l);
        return l;
    };
    lbMatchcode = label("lbMatchcode", QStringLiteral("Matchcode:"));
    lbMatchcode->installEventFilter(this);
    lbName = label("lbName", QStringLiteral("Name:"));
    lbAnschrift = label("lbAnschrift", QStringLiteral("Anschrift:"));
    {
        auto* zeile = new QHBoxLayout;
        nbAdrAendern = new QPushButton(QStringLiteral("ändern"), this);
        nbAdrAendern->setObjectName(QStringLiteral("nbAdrAendern"));
        nbAdrNeu = new QPushButton(QStringLiteral("neu"), this);
        nbAdrNeu->setObjectName(QStringLiteral("nbAdrNeu"));
        for (QPushButton* b : {nbAdrAendern, nbAdrNeu}) {
            b->setFocusPolicy(Qt::NoFocus);
            zeile->addWidget(b);
        }
        zeile->addStretch(1);
        links->addRow(QString(), zeile);
    }
    // a number with its dial button "..." beside it
    const auto telefon = [this, links](const char* name, const char* knopfName, const QString& text, QPushButton*& knopf) {
        // Builds value label and dial button in one row and hands the button back through the
        // reference, so the three number rows differ only in names and text.
        auto* zeile = new QHBoxLayout;
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        knopf = new QPushButton(QStringLiteral("..."), this);
        knopf->setObjectName(QString::fromLatin1(knopfName));
        knopf->setFocusPolicy(Qt::NoFocus);
        knopf->setMaximumWidth(30);
        knopf->setToolTip(QStringLiteral("Wählen"));
        zeile->addWidget(l, 1);
        zeile->addWidget(knopf);
        links->addRow(text, zeile);
        return l;
    };
    lbTelefon = telefon("lbTelefon", "nbTelefon1", QStringLiteral("Telefon 1:"), nbTelefon1);
    lbTelefon2 = telefon("lbTelefon2", "nbTelefon2", QStringLiteral("Telefon 2:"), nbTelefon2);
    lbFax = telefon("lbFax", "nbFax", QStringLiteral("Fax:"), nbFax);
    lbEMail = label("lbEMail", QStringLiteral("E&Mail:"));
    lbEMail->setOpenExternalLinks(true);
    lbEMail->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // the account's balance, its currency and the movements button "K"
    const auto saldoZeile = [this](const char* saldo, const char* knopfName, QLabel*& wert, QPushButton*& knopf) {
        // Creates the balance label and the button, but leaves adding the button to the caller,
        // who may put the currency between them. The label gets the event filter, since a click on
        // it opens the open items.
        auto* zeile = new QHBoxLayout;
        wert = new QLabel(this);
        wert->setObjectName(QString::fromLatin1(saldo));
        wert->installEventFilter(this);
        wert->setToolTip(QStringLiteral("Offene Posten"));
        knopf = new QPushButton(QStringLiteral("K"), this);
        knopf->setObjectName(QString::fromLatin1(knopfName));
        knopf->setFocusPolicy(Qt::NoFocus);
        knopf->setMaximumWidth(30);
        knopf->setToolTip(QStringLiteral("Kontobewegungen"));
        zeile->addWidget(wert, 1);
        return zeile;
    };
    {
        auto* zeile = saldoZeile("lbKontoSaldo", "nbKonto", lbKontoSaldo, nbKonto);
        lbKontoSaldoWhg = new QLabel(this);
        lbKontoSaldoWhg->setObjectName(QStringLiteral("lbKontoSaldoWhg"));
        zeile->addWidget(lbKontoSaldoWhg);
        zeile->addWidget(nbKonto);
        links->addRow(QStringLiteral("Saldo:"), zeile);
    }
    {
        auto* zeile = new QHBoxLayout;
        edHaendler = new QLineEdit(this);
        edHaendler->setObjectName(QStringLiteral("edHaendler"));
        edHaendler->setMaxLength(12);
        edHaendler->setMaximumWidth(110);
        edHaendler->installEventFilter(this);
        lbHaendlerName = new QLabel(this);
        lbHaendlerName->setObjectName(QStringLiteral("lbHaendlerName"));
        zeile->addWidget(edHaendler);
        zeile->addWidget(lbHaendlerName, 1);
        auto* lh = new QLabel(QStringLiteral("Händler:"), this);
        lh->setBuddy(edHaendler);
        links->addRow(lh, zeile);
        lbHaendlerAnschrift = label("lbHaendlerAnschrift", QString());
        // emptying the edit empties the dealer's labels at once
        connect(edHaendler, &QLineEdit::textEdited, this, [this](const QString& t) {
            // setText does not emit textEdited, so the handler does not run again for its own
            // change. The dealer in the record changes later, in haendlerVerlassen, when the edit
            // loses the focus.
            edHaendler->setText(t.toUpper());
            if (t.trimmed().isEmpty()) {
                lbHaendlerName->clear();
                lbHaendlerAnschrift->clear();
            }
        });
    }
    oben->addLayout(links, 2);
    auto* rechts = new QFormLayout;
    edDiskettenFormat = auswahl(this, "edDiskettenFormat", kDiskformat);
    rechts->addRow(QStringLiteral("Update:"), edDiskettenFormat);
    cbSperre = new QCheckBox(QStringLiteral("Sperre"), this);
    cbSperre->setObjectName(QStringLiteral("cbSperre"));
    edSperre = auswahl(this, "edSperre", kSperrgrund);
    rechts->addRow(cbSperre, edSperre);
    edSperreDatum = new QDateEdit(this);
    edSperreDatum->setObjectName(QStringLiteral("edSperreDatum"));
    edSperreDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edSperreDatum->setCalendarPopup(true);
    // Lock date and reason are visible only with a lock set; sperreGeaendert shows and hides them.
    edSperreDatum->hide();
    rechts->addRow(QString(), edSperreDatum);
    cbEndAbnehmer = new QCheckBox(QStringLiteral("&Endabnehmer"), this);
    cbEndAbnehmer->setObjectName(QStringLiteral("cbEndAbnehmer"));
    cbDownloadSperre = new QCheckBox(QStringLiteral("DownloadSperre"), this);
    cbDownloadSperre->setObjectName(QStringLiteral("cbDownloadSperre"));
    cbReferenzkunde = new QCheckBox(QStringLiteral("Referenzkunde"), this);
    cbReferenzkunde->setObjectName(QStringLiteral("cbReferenzkunde"));
    rechts->addRow(cbEndAbnehmer);
    rechts->addRow(cbDownloadSperre);
    rechts->addRow(cbReferenzkunde);
    pnKeineWartung = new QLabel(QStringLiteral("KEINE WARTUNG!!!"), this);
    pnKeineWartung->setObjectName(QStringLiteral("pnKeineWartung"));
    pnKeineWartung->hide();
    rechts->addRow(pnKeineWartung);
    {
        auto* notiz = new QHBoxLayout;
        pnNotiz = new QLabel(this);
        pnNotiz->setObjectName(QStringLiteral("pnNotiz"));
        fNotizBild = style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(24, 24);
        pnNotiz->setPixmap(fNotizBild);
        pnNotiz->setToolTip(QStringLiteral("Juengste offene Notiz"));
        pnNotiz->installEventFilter(this);
        pnNotiz->hide();
        lbNotizMehr = new QLabel(QStringLiteral("m"), this);
        lbNotizMehr->setObjectName(QStringLiteral("lbNotizMehr"));
        lbNotizMehr->hide();
        notiz->addWidget(pnNotiz);
        notiz->addWidget(lbNotizMehr);
        notiz->addStretch(1);
        rechts->addRow(notiz);
        // The first letter of the setting decides, in either case: "n" switches the sign off, "b"
        // makes it blink, anything else shows it steadily. An empty entry falls back to "s".
        const QString art = CreateProgIni(TfmMainShared::ShellIniName())->ReadString(QStringLiteral("Common"), QStringLiteral("Notizanzeige"),
                                                                                    QStringLiteral("s"));
        fNotizAnzeige = art.isEmpty() ? QLatin1Char('s') : art.at(0).toLower();
        tmNotiz = new QTimer(this);
        tmNotiz->setObjectName(QStringLiteral("tmNotiz"));
        tmNotiz->setInterval(300);
        // Blinking swaps the icon for an empty pixmap every 300 ms instead of hiding the label, so
        // the label can still be clicked in the dark phase and the visibility stays with
        // notizanzeigeAktualisieren.
        connect(tmNotiz, &QTimer::timeout, this, [this] {
            pnNotiz->setPixmap(pnNotiz->pixmap().isNull() ? fNotizBild : QPixmap());
        });
    }
    oben->addLayout(rechts, 1);
    v->addLayout(oben);
    {
        // the billing customer and the customers billed to this one; the first sales representative
        auto* gruppen = new QHBoxLayout;
        gbRechnungsadresse = new QGroupBox(QStringLiteral("Rechnungsadresse"), this);
        gbRechnungsadresse->setObjectName(QStringLiteral("gbRechnungsadresse"));
        auto* rf = new QFormLayout(gbRechnungsadresse);
        lbRechName = new QLabel(gbRechnungsadresse);
        lbRechName->setObjectName(QStringLiteral("lbRechName"));
        lbRechName->installEventFilter(this);
        lbRechAnschrift = new QLabel(gbRechnungsadresse);
        lbRechAnschrift->setObjectName(QStringLiteral("lbRechAnschrift"));
        rf->addRow(lbRechName);
        rf->addRow(lbRechAnschrift);
        auto* zeile = saldoZeile("lbKontoSaldoRechAdr", "nbRechKonto", lbKontoSaldoRechAdr, nbRechKonto);
        zeile->addWidget(nbRechKonto);
        rf->addRow(zeile);
        cbReIstVertragsAdresse = new QCheckBox(QStringLiteral("ist auch Vertragsadresse"), gbRechnungsadresse);
        cbReIstVertragsAdresse->setObjectName(QStringLiteral("cbReIstVertragsAdresse"));
        rf->addRow(cbReIstVertragsAdresse);
        cxRechAddr = new QListWidget(gbRechnungsadresse);
        cxRechAddr->setObjectName(QStringLiteral("cxRechAddr"));
        cxRechAddr->setMaximumHeight(70);
        rf->addRow(QStringLiteral("Rechnungsadr. für:"), cxRechAddr);
        gruppen->addWidget(gbRechnungsadresse, 2);
        gbHaendlerInfo = new QGroupBox(QStringLiteral("&Händler-Info"), this);
        gbHaendlerInfo->setObjectName(QStringLiteral("gbHaendlerInfo"));
        auto* hf = new QVBoxLayout(gbHaendlerInfo);
        // Each pair holds the address of the member and its object name, so the loop can both
        // create the label and store it in the right member.
        for (auto [l, name] : {std::pair {&lbVertreterName, "lbVertreterName"}, std::pair {&lbVertreterAnschrift, "lbVertreterAnschrift"},
                               std::pair {&lbVertreterProzent, "lbVertreterProzent"}}) {
            *l = new QLabel(gbHaendlerInfo);
            (*l)->setObjectName(QString::fromLatin1(name));
            hf->addWidget(*l);
        }
        hf->addStretch(1);
        gruppen->addWidget(gbHaendlerInfo, 1);
        gbAnsprechpartner = new QGroupBox(QStringLiteral("Ansp&rechpartner"), this);
        gbAnsprechpartner->setObjectName(QStringLiteral("gbAnsprechpartner"));
        auto* af = new QFormLayout(gbAnsprechpartner);
        auto* apZeile = new QHBoxLayout;
        edAnsprechpartner = new QLineEdit(gbAnsprechpartner);
        edAnsprechpartner->setObjectName(QStringLiteral("edAnsprechpartner"));
        edAnsprechpartner->setToolTip(QStringLiteral("F4: Ansprechpartner wählen"));
        edAnsprechpartner->installEventFilter(this);
        nbApNeu = new QPushButton(QStringLiteral("neu"), gbAnsprechpartner);
        nbApNeu->setObjectName(QStringLiteral("nbApNeu"));
        nbApNeu->setFocusPolicy(Qt::NoFocus);
        apZeile->addWidget(edAnsprechpartner, 1);
        apZeile->addWidget(nbApNeu);
        af->addRow(apZeile);
        // With the last two arguments the row gets a dial button, returned through knopf. Without
        // them an empty text puts the label across the whole row.
        const auto apLabel = [this, af](const char* name, const QString& text, const char* knopfName = nullptr,
                                        QPushButton** knopf = nullptr) {
            auto* l = new QLabel(gbAnsprechpartner);
            l->setObjectName(QString::fromLatin1(name));
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (knopf) {
                auto* zeile = new QHBoxLayout;
                *knopf = new QPushButton(QStringLiteral("..."), gbAnsprechpartner);
                (*knopf)->setObjectName(QString::fromLatin1(knopfName));
                (*knopf)->setFocusPolicy(Qt::NoFocus);
                (*knopf)->setMaximumWidth(30);
                (*knopf)->setToolTip(QStringLiteral("Wählen"));
                zeile->addWidget(l, 1);
                zeile->addWidget(*knopf);
                af->addRow(text, zeile);
            } else if (text.isEmpty()) {
                af->addRow(l);
            } else {
                af->addRow(text, l);
            }
            return l;
        };
        lbApName = apLabel("lbApName", QString());
        lbApTelefon = apLabel("lbApTelefon", QStringLiteral("Telefon:"), "nbApTelefon", &nbApTelefon);
        lbApMobil = apLabel("lbApMobil", QStringLiteral("Mobil-Telefon:"), "nbApMobil", &nbApMobil);
        lbApPrivat = apLabel("lbApPrivat", QStringLiteral("Privat-Telefon:"), "nbApPrivat", &nbApPrivat);
        lbApFax = apLabel("lbApFax", QStringLiteral("Fax:"));
        lbApFirmaEMail = apLabel("lbApFirmaEMail", QStringLiteral("&Firma-EMail:"));
        lbApPrivatEMail = apLabel("lbApPrivatEMail", QStringLiteral("&Privat-EMail:"));
        for (QLabel* l : {lbApFirmaEMail, lbApPrivatEMail}) {
            l->setOpenExternalLinks(true);
            l->setTextInteractionFlags(Qt::TextBrowserInteraction);
        }
        auto* eZeile = new QHBoxLayout;
        nbERechnung = new QPushButton(QStringLiteral("E-Rechnung"), gbAnsprechpartner);
        nbERechnung->setObjectName(QStringLiteral("nbERechnung"));
        nbERechnung->setFocusPolicy(Qt::NoFocus);
        lbERechnungEmail = new QLabel(gbAnsprechpartner);
        lbERechnungEmail->setObjectName(QStringLiteral("lbERechnungEmail"));
        eZeile->addWidget(nbERechnung);
        eZeile->addWidget(lbERechnungEmail, 1);
        af->addRow(eZeile);
        gruppen->addWidget(gbAnsprechpartner, 2);
        v->addLayout(gruppen);
        // emptying the contact edit empties its labels at once
        connect(edAnsprechpartner, &QLineEdit::textEdited, this, [this](const QString& t) {
            if (t.trimmed().isEmpty())
                for (QLabel* l : {lbApName, lbApTelefon, lbApMobil, lbApPrivat, lbApFax, lbApFirmaEMail, lbApPrivatEMail})
                    l->clear();
        });
    }
    {
        // the hotline desk: who calls, the number, accepting and ending the call
        auto* telefonLeiste = new QHBoxLayout;
        lbKundenInfo = new QLabel(this);
        lbKundenInfo->setObjectName(QStringLiteral("lbKundenInfo"));
        lbKundenInfo->installEventFilter(this);
        lbNeueNummer = new QLabel(this);
        lbNeueNummer->setObjectName(QStringLiteral("lbNeueNummer"));
        lbNeueNummer->installEventFilter(this);
        sbAbheben = new QPushButton(QStringLiteral("Pause"), this);
        sbAbheben->setObjectName(QStringLiteral("sbAbheben"));
        sbAbheben->setToolTip(QStringLiteral("Anruf annehmen"));
        sbAuflegen = new QPushButton(QStringLiteral("Rollen"), this);
        sbAuflegen->setObjectName(QStringLiteral("sbAuflegen"));
        sbAuflegen->setToolTip(QStringLiteral("Anruf beenden"));
        for (QPushButton* b : {sbAbheben, sbAuflegen})
            b->setFocusPolicy(Qt::NoFocus);
        cbEVTelefon = new QCheckBox(QStringLiteral("Telefon"), this);
        cbEVTelefon->setObjectName(QStringLiteral("cbEVTelefon"));
        cbEVTelefon->setFocusPolicy(Qt::NoFocus);
        telefonLeiste->addWidget(cbEVTelefon);
        telefonLeiste->addWidget(lbKundenInfo, 2);
        telefonLeiste->addWidget(lbNeueNummer, 1);
        telefonLeiste->addWidget(sbAbheben);
        telefonLeiste->addWidget(sbAuflegen);
        const auto link = [this, telefonLeiste](const char* name, const QString& text, const QString& hinweis) {
            auto* b = new QPushButton(text, this);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(hinweis);
            b->setFocusPolicy(Qt::NoFocus);
            telefonLeiste->addWidget(b);
            return b;
        };
        nbInfo = link("nbInfo", QStringLiteral("i"), QStringLiteral("Kundeninformation"));
        nbTicket = link("nbTicket", QStringLiteral("Tickets"), QStringLiteral("Tickets des Kunden im Browser"));
        nbBR = link("nbBR", QStringLiteral("BR"), QStringLiteral("Ticketsystem"));
        nbOnline = link("nbOnline", QStringLiteral("Online"), QStringLiteral("Online-Konto des Kunden"));
        nbSync = link("nbSync", QStringLiteral("Sync"), QStringLiteral("Online-Konto abgleichen"));
        nbDokumente = link("nbDokumente", QStringLiteral("P"), QStringLiteral("Dokumente des Kunden"));
        nbDokumente->hide();
        lbDSGVO = new QLabel(QStringLiteral("DSGVO"), this);
        lbDSGVO->setObjectName(QStringLiteral("lbDSGVO"));
        lbDSGVO->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        lbDSGVO->hide();
        imBelegWarten = new QLabel(this);
        imBelegWarten->setObjectName(QStringLiteral("imBelegWarten"));
        imBelegWarten->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
        imBelegWarten->setToolTip(QStringLiteral("Dokumente werden gesucht..."));
        imBelegWarten->hide();
        imBelegFehler = new QLabel(this);
        imBelegFehler->setObjectName(QStringLiteral("imBelegFehler"));
        imBelegFehler->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
        imBelegFehler->hide();
        imBelegFehler->installEventFilter(this);
        for (QWidget* w : std::initializer_list<QWidget*> {lbDSGVO, imBelegWarten, imBelegFehler})
            telefonLeiste->addWidget(w);
        fBelegBild = style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16);
        v->addLayout(telefonLeiste);
    }
    meText = new QPlainTextEdit(this);
    meText->setObjectName(QStringLiteral("meText"));
    meText->setMaximumHeight(60);
    v->addWidget(meText);
    meAnrufliste = new QPlainTextEdit(this);
    meAnrufliste->setObjectName(QStringLiteral("meAnrufliste"));
    meAnrufliste->setReadOnly(true);
    meAnrufliste->setMaximumHeight(60);
    meAnrufliste->setToolTip(QStringLiteral("Anrufliste"));
    v->addWidget(meAnrufliste);
    // This connection is made before the one to statusZeigen further down, and Qt calls the slots
    // in that order. When a lock is taken off, the reason is therefore reset before the status
    // text is built.
    connect(cbSperre, &QCheckBox::toggled, this, [this](bool an) { Application().Guard(this, [this, an] { sperreGeaendert(an); }); });
    // The hotline's way through the lock fields by keyboard: each box the user ticks or clears
    // hands the focus on (Endabnehmer, Sperre, DownloadSperre, then the free text), and a lock
    // reason or update medium chosen goes on to Endabnehmer.
    for (auto [box, weiter] : {std::pair<QCheckBox*, QWidget*> {cbEndAbnehmer, cbSperre}, std::pair<QCheckBox*, QWidget*> {cbSperre, cbDownloadSperre},
                               std::pair<QCheckBox*, QWidget*> {cbDownloadSperre, meText}})
        connect(box, &QCheckBox::clicked, this, [this, box, weiter] {
            if (box->hasFocus() && weiter->isVisible() && weiter->isEnabled())
                SetActiveControl(weiter);
        });
    for (QComboBox* c : {edSperre, edDiskettenFormat}) {
        c->installEventFilter(this);
        // fComboTaste holds the last arrow or paging key pressed in a combo box, as set by the
        // event filter. It is cleared with each use, so a later choice by mouse moves the focus on
        // again.
        connect(c, &QComboBox::activated, this, [this, c] {
            // stepping through the values with the arrow keys is no choice yet
            const bool blaettern = fComboTaste != 0;
            fComboTaste = 0;
            if (!blaettern && cbEndAbnehmer->isEnabled())
                SetActiveControl(cbEndAbnehmer);
        });
    }
    // The status line follows the controls at once, before anything is stored; statusZeigen reads
    // the boxes and not the record for these values.
    for (QCheckBox* c : {cbSperre, cbDownloadSperre})
        connect(c, &QCheckBox::toggled, this, [this] { Application().Guard(this, [this] { statusZeigen(); }); });
    connect(edSperre, &QComboBox::currentIndexChanged, this, [this] { Application().Guard(this, [this] { statusZeigen(); }); });

    // The column positions are used as plain numbers in ListeAufbauen: 4 to 8 for the modules, 11
    // for the amount, 13 for the expiry date, 14 for the notes. A column inserted here shifts
    // them.
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setHeaderLabels({QStringLiteral("Artikel"), QStringLiteral("Versionsnummer"), QStringLiteral("Datum"), QStringLiteral("Anz."),
                             QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3"), QStringLiteral("M4"), QStringLiteral("M5"),
                             QStringLiteral("W"), QStringLiteral("VA"), QStringLiteral("Betrag"), QStringLiteral("Vertrag"),
                             QStringLiteral("Ablauf"), QStringLiteral("N")});
    lvData->setColumnWidth(0, 160);
    v->addWidget(lvData, 1);
    pnTickets = new TEvTicketSeite(this);
    v->addWidget(pnTickets, 1);

    auto* leiste = new QHBoxLayout;
    const auto knopf = [this, leiste](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        leiste->addWidget(b);
        return b;
    };
    sbPrev = knopf("sbPrev", QStringLiteral("<"));
    sbPrev->setToolTip(QStringLiteral("Vorhergehender"));
    sbNext = knopf("sbNext", QStringLiteral(">"));
    sbNext->setToolTip(QStringLiteral("Nächster"));
    nbAendern = knopf("nbAendern", QStringLiteral("Programm &Ändern ..."));
    nbNeu = knopf("nbNeu", QStringLiteral("Programm &Neu ..."));
    nbLoeschen = knopf("nbLoeschen", QStringLiteral("EV &Löschen"));
    {
        auto* lp = new QLabel(QStringLiteral("P:\\"), this);
        cbPLaufwerk = new QComboBox(this);
        cbPLaufwerk->setObjectName(QStringLiteral("cbPLaufwerk"));
        cbPLaufwerk->setMinimumWidth(90);
        lp->setBuddy(cbPLaufwerk);
        leiste->addWidget(lp);
        leiste->addWidget(cbPLaufwerk);
        nbPLaufwerk = knopf("nbPLaufwerk", QStringLiteral("..."));
        nbPLaufwerk->setToolTip(QStringLiteral("Ordner öffnen"));
        nbPLaufwerk->setMaximumWidth(30);
        fPLauf = std::make_unique<TEVPLaufwerk>();
    }
    leiste->addStretch(1);
    cbAlleKunden = new QCheckBox(QStringLiteral("Alle Kunden"), this);
    cbAlleKunden->setObjectName(QStringLiteral("cbAlleKunden"));
    cbAlleKunden->setChecked(EVAlleKundenAnzeigen);
    leiste->addWidget(cbAlleKunden);
    // the customer search lists the locked customers only while this is on
    connect(cbAlleKunden, &QCheckBox::toggled, this, [](bool an) { EVAlleKundenAnzeigen = an; });
    nbGruppe = knopf("nbGruppe", QStringLiteral("&Gruppe ..."));
    nbArtikel = knopf("nbArtikel", QStringLiteral("&Artikel ..."));
    nbOk = knopf("nbOk", QStringLiteral("&OK"));
    nbSchliessen = knopf("nbSchliessen", QStringLiteral("&Schließen"));
    v->addLayout(leiste);

    const auto aktion = [this](const char* name, const QString& text, const QKeySequence& taste) {
        return TeilAktion(this, name, text, taste);
    };
    miErster = aktion("miErster", QStringLiteral("Erster Kunde"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    miVorher = aktion("miVorher", QStringLiteral("Vorhergehender Kunde"), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    miNaechster = aktion("miNaechster", QStringLiteral("Nächster Kunde"), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    miLetzter = aktion("miLetzter", QStringLiteral("Letzter Kunde"), QKeySequence(Qt::CTRL | Qt::Key_End));
    miLoeschen = aktion("miLoeschen", QStringLiteral("EV löschen"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    miSpeichern = aktion("miSpeichern", QStringLiteral("EV speichern"), QKeySequence(Qt::Key_F12));
    miAbbrechen = aktion("miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape));
    miAktualisieren = aktion("miAktualisieren", QStringLiteral("Programme aktualisieren"), QKeySequence(Qt::Key_F5));
    miProgAendern = aktion("miProgAendern", QStringLiteral("Programm ändern"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    miProgNeu = aktion("miProgNeu", QStringLiteral("Programm neu"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    miProgHistory = aktion("miProgHistory", QStringLiteral("Programm-History"), QKeySequence(Qt::CTRL | Qt::Key_H));
    miZuordnen = aktion("miProgeinemKundenzuordnen", QStringLiteral("anderem Kunden zuordnen..."), QKeySequence());
    miOffeneNotizen = aktion("miOffeneNotizen", QStringLiteral("Offene Notizen"), QKeySequence(Qt::CTRL | Qt::Key_N));
    miErledigteNotizen = aktion("miErledigteNotizen", QStringLiteral("Erledigte Notizen"), QKeySequence(Qt::CTRL | Qt::Key_E));
    miNeueNotiz = aktion("miNeueNotiz", QStringLiteral("Neue Notiz"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_N));
    miJuengsteNotiz = aktion("miJuengsteoffeneNotiz", QStringLiteral("Juengste offene Notiz"), QKeySequence(Qt::CTRL | Qt::Key_J));
    miNotizNextTest = aktion("miNotizNextTest", QStringLiteral("Notiz Next Test"), QKeySequence());
    miOnlineLog = aktion("miOnlineLOG", QStringLiteral("Online LOG"), QKeySequence());
    miAutoVersion = aktion("miAutomatischeversionsvergabe", QStringLiteral("Automatische versionsvergabe"), QKeySequence());
    miEtikettendruck = aktion("miEtikettendruck", QStringLiteral("Etikettendruck"), QKeySequence(Qt::CTRL | Qt::Key_D));
    miOffenePosten = aktion("miOffenePosten", QStringLiteral("Offene Posten"), QKeySequence(Qt::CTRL | Qt::Key_O));
    miAdresskopf = aktion("miAdresskopfkopieren", QStringLiteral("Adresskopf kopieren"), QKeySequence(Qt::CTRL | Qt::Key_A));
    miDokumenteAnzeigen = aktion("miDokumenteanzeigen", QStringLiteral("Dokumente anzeigen"), QKeySequence());
    miDokumenteAnzeigen->setEnabled(false);
    // The right mouse button shows the window's own actions as a menu. Their visibility and
    // shortcuts change with the focus, see programmTasten.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectGuarded(miOffenePosten, &QAction::triggered, [this] { offenePosten(false); });
    ConnectGuarded(miAdresskopf, &QAction::triggered, [this] { adresskopfKopieren(); });
    ConnectGuarded(nbKonto, &QPushButton::clicked, [this] { kontobewegungen(false); });
    ConnectGuarded(nbApNeu, &QPushButton::clicked, [this] { ansprechpartnerNeu(); });
    ConnectGuarded(nbPLaufwerk, &QPushButton::clicked, [this] { pLaufwerkOeffnen(); });
    ConnectGuarded(nbDokumente, &QPushButton::clicked, [this] { dokumenteZeigen(-1, nbDokumente); });
    ConnectGuarded(miDokumenteAnzeigen, &QAction::triggered, [this] {
        if (auto p = gewaehltesProgramm())
            dokumenteZeigen(p->fKategorie, lvData);
    });
    // With each change of the selected row the document action follows that row's category and the
    // programme commands are enabled or disabled. Clearing the list changes the current row to
    // none, which z covers.
    connect(lvData, &QTreeWidget::currentItemChanged, this, [this] {
        QTreeWidgetItem* z = lvData->currentItem();
        miDokumenteAnzeigen->setEnabled(z && BelegArchivAktiv() && belegFuerKategorie(z->data(0, kEvKatRolle).toInt()));
        programmTasten(lvData->hasFocus());
    });
    // Mouse events of a tree widget arrive at its viewport and focus events at the widget itself,
    // so the filter is needed on both.
    lvData->viewport()->installEventFilter(this);
    lvData->installEventFilter(this);
    connect(lvData, &QTreeWidget::currentItemChanged, this, [this] { Application().Guard(this, [this] { pLaufwerkAktualisieren(); }); });
    ConnectGuarded(nbAdrAendern, &QPushButton::clicked, [this] { adresseBearbeiten(false); });
    ConnectGuarded(nbAdrNeu, &QPushButton::clicked, [this] { adresseBearbeiten(true); });
    ConnectGuarded(nbERechnung, &QPushButton::clicked, [this] { eRechnungOeffnen(); });
    ConnectGuarded(nbRechKonto, &QPushButton::clicked, [this] { kontobewegungen(true); });
    connect(cxRechAddr, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row number serves as index into fRechAddrInfos; panelZeigen fills list and texts in
        // the same loop, so the two must stay in step.
        const int i = cxRechAddr->row(item);
        cxRechAddr->setToolTip(i >= 0 && i < fRechAddrInfos.size() ? fRechAddrInfos.at(i) : QString());
    });
    connect(cxRechAddr, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The number is copied out of the item first, because KundeLaden clears the list and
        // deletes the item while the function is running.
        const QString nummer = item->text().section(QLatin1Char(' '), 0, 0);
        Application().Guard(this, [this, nummer] {
            edKunde->setText(nummer);
            KundeLaden();
        });
    });

    // The codes given to navigieren: 12 first, 13 last, 10 previous, 8 next customer. The function
    // passes them on to the read as they are.
    ConnectGuarded(miErster, &QAction::triggered, [this] { navigieren(12); });
    ConnectGuarded(miVorher, &QAction::triggered, [this] { navigieren(10); });
    ConnectGuarded(sbPrev, &QPushButton::clicked, [this] { navigieren(10); });
    ConnectGuarded(miNaechster, &QAction::triggered, [this] { navigieren(8); });
    ConnectGuarded(sbNext, &QPushButton::clicked, [this] { navigieren(8); });
    ConnectGuarded(miLetzter, &QAction::triggered, [this] { navigieren(13); });
    ConnectGuarded(miLoeschen, &QAction::triggered, [this] { loeschen(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { loeschen(); });
    // OK stores through the customer edit, which stores when it is entered
    ConnectGuarded(miSpeichern, &QAction::triggered, [this] { speichernUndLeeren(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { speichernUndLeeren(); });
    // Escape and the button do two things: with a customer shown they drop it without storing,
    // with an empty window they close it. The cast to void gives both branches of the conditional
    // the same type.
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { fGeladen.isEmpty() ? void(close()) : KundeVerwerfen(); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { fGeladen.isEmpty() ? void(close()) : KundeVerwerfen(); });
    ConnectGuarded(miAktualisieren, &QAction::triggered, [this] { ListeAufbauen(); });
    ConnectGuarded(miProgAendern, &QAction::triggered, [this] { programmDetail(false); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { programmDetail(false); });
    ConnectGuarded(miProgNeu, &QAction::triggered, [this] { programmDetail(true); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { programmDetail(true); });
    ConnectGuarded(miZuordnen, &QAction::triggered, [this] { zuordnen(); });
    ConnectGuarded(miProgHistory, &QAction::triggered, [this] { programmHistory(); });
    ConnectGuarded(miOffeneNotizen, &QAction::triggered, [this] { notizen(0); });
    ConnectGuarded(miErledigteNotizen, &QAction::triggered, [this] { notizen(1); });
    ConnectGuarded(miNeueNotiz, &QAction::triggered, [this] { notizen(2); });
    ConnectGuarded(miJuengsteNotiz, &QAction::triggered, [this] { juengsteNotiz(); });
    ConnectGuarded(miNotizNextTest, &QAction::triggered, [this] { notizNextTest(); });
    ConnectGuarded(miEtikettendruck, &QAction::triggered, [this] {
        // the label shows the record as the window shows it
        if (fGeladen.isEmpty())
            return;
        // The controls are copied into the record without storing it, so the label contains
        // entries that are not saved yet. A free text that is too long stops the printing here.
        kontrollenInRecord();
        EvEtiketten::Drucken(*fEV);
    });
    ConnectGuarded(miAutoVersion, &QAction::triggered, [this] {
        // The run works on stored records and may replace versions of the shown customer, so
        // pending changes go in first, and list and status are read again after it.
        EVSpeichernWennGeaendert();
        TfmAutoVersionD d(this);
        d.ShowData(dmChange);
        ListeAufbauen();
        statusZeigen();
    });
    ConnectGuarded(nbGruppe, &QPushButton::clicked,
                   [this] { TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmPrGruppeB>(), Application().MainForm()); });
    ConnectGuarded(nbArtikel, &QPushButton::clicked,
                   [this] { TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmPrArtikelB>(), Application().MainForm()); });
    connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this] { Application().Guard(this, [this] { programmDetail(false); }); });
    ConnectGuarded(nbTelefon1, &QPushButton::clicked, [this] { waehlen(lbTelefon); });
    ConnectGuarded(nbTelefon2, &QPushButton::clicked, [this] { waehlen(lbTelefon2); });
    ConnectGuarded(nbFax, &QPushButton::clicked, [this] { waehlen(lbFax); });
    ConnectGuarded(nbApTelefon, &QPushButton::clicked, [this] { waehlen(lbApTelefon, true); });
    ConnectGuarded(nbApMobil, &QPushButton::clicked, [this] { waehlen(lbApMobil, true); });
    ConnectGuarded(nbApPrivat, &QPushButton::clicked, [this] { waehlen(lbApPrivat, true); });
    ConnectGuarded(nbInfo, &QPushButton::clicked, [this] {
        if (fGeladen.isEmpty())
            return;
        // the archive's browser shows the page; without the in-house archive the desktop's does
        if (fArchivMgr)
            fArchivMgr->ShowBelegByURL(EvOnline::LinkPflicht(QStringLiteral("HTTPKundeninfo"), fGeladen), false);
        else
            EvOnline::LinkOeffnen(QStringLiteral("HTTPKundeninfo"), fGeladen);
    });
    ConnectGuarded(nbTicket, &QPushButton::clicked, [this] {
        if (!fGeladen.isEmpty())
            EvOnline::LinkOeffnen(QStringLiteral("OTRSKundenLink"), fGeladen);
    });
    ConnectGuarded(nbBR, &QPushButton::clicked, [this] {
        if (!fGeladen.isEmpty())
            TfmOTRSB::SendFileToOTRS(fGeladen, QString(), QString());
    });
    ConnectGuarded(nbOnline, &QPushButton::clicked, [this] { onlineAnzeigen(); });
    ConnectGuarded(nbSync, &QPushButton::clicked, [this] { onlineSync(); });
    ConnectGuarded(miOnlineLog, &QAction::triggered, [this] { onlineLog(); });
    ConnectGuarded(sbAbheben, &QPushButton::clicked, [this] { sbAbhebenClick(); });
    ConnectGuarded(sbAuflegen, &QPushButton::clicked, [this] { sbAuflegenClick(); });
    // The keys of the hotline's headset (Pause accepts, Scroll Lock ends the call) wherever the
    // focus is in the program while the window is open.
    qApp->installEventFilter(this);
    {
        // the tel: protocol of the desktop, or the telephony line when one is open
        fTelProtokoll = TelEinstellungLesen().useTel;
        // the automation server is the choice only without the tel: protocol and a telephony line
        if (fTelProtokoll || FWaehlen::Tapi().LineActive())
            cbEVTelefon->hide();
        else {
            // The setting is read before the box shows it; setChecked does not emit clicked, so
            // filling the box does not write the setting back.
            EvTelefonServer::EinstellungLesen();
            cbEVTelefon->setChecked(EVUseTapi);
        }
        lbKundenInfo->clear();
        // a failing start is the exception handler's; the window still opens
        Application().Guard(this, [this] { InitRLTapiXPhone(); });
        connect(cbEVTelefon, &QCheckBox::clicked, this,
                [this](bool an) { Application().Guard(this, [this, an] { cbEVTelefonClick(an); }); });
    }
    // the deletion is the internal administrator's alone
    nbLoeschen->setVisible(InternerAdmin);
    {
        // the in-house archive has its own settings beside the program; without them there is none
        const QString ordner = ProgOrdnerINST.isEmpty() ? QCoreApplication::applicationDirPath() : ProgOrdnerINST;
        // The settings file stands in the program's folder, or beside the executable when no
        // installation folder is set. Its existence alone decides whether there is an archive
        // manager; BelegArchivAktiv also asks the configuration in it.
        const QString ini = QDir(ordner).filePath(QStringLiteral("EVArchiv.ini"));
        if (QFileInfo::exists(ini))
            fArchivMgr = std::make_shared<TArchivistaMgr>(QStringLiteral("EVB") + QString::number(EXEVersionInfo().major()), false, ini);
    }
    leeren();
    resize(900, 560);
}

TfmEigenverwaltungB::~TfmEigenverwaltungB()
{
    // The search is dropped and the call released before the members go, because the call's
    // callback points to this window.
    belegSucheBeenden();
    anrufLoesen();
    if (Offen() == this)
        Offen() = nullptr;
}

// Reports a number from the telephone line. It shows who it may be, writes an incoming call into
// that customer's call list, brings the window forward, and loads the customer when the user is
// waiting in the customer edit. The call list, the raising and the loading are for incoming calls;
// an outgoing one just updates the labels.
void TfmEigenverwaltungB::RLTapiNewNumber(TTAPINummer& nummer, TRLTapiCall* call, bool ausgehend)
{
    const QString text = nummer.Nummer();
    if (!text.isEmpty())
        lbNeueNummer->setText(EvTelefon::NummerAnzeige(text));
    // Without an address to the number the line shows the number alone, and fLastRefNumber2 keeps
    // the customer reported before.
    TBaseAdresse* adresse = nummer.GetAdresse();
    if (!adresse)
        return;
    const bool genau = nummer.GetGenauerTreffer();
    // The address may be no customer at all. Then ktonr is empty, the labels keep their text and
    // no call is entered.
    std::unique_ptr<TKunde> kunde = kundeMitID(adresse->fID);
    const QString ktonr = kunde ? kunde->LKtonr().trimmed() : QString();
    if (kunde) {
        const QString firma = adresse->LFirmenname_1().trimmed();
        QString info = ktonr + u' ' + firma;
        // With a known contact person the person's name comes first and the company is cut to 20
        // characters to fit the line.
        if (TBaseAnsprechpartner* a = nummer.GetAnsprechpartner())
            info = ktonr + u' ' + a->LVorname().trimmed() + u' ' + a->LNachname().trimmed() + QStringLiteral(" | ") + firma.left(20);
        // Green is a certain match, red a probable one marked by "Wahrscheinlich". On a certain
        // match the number is replaced by a blank, so a probable caller's number remains visible
        // for checking.
        if (genau) {
            lbKundenInfo->setText(info);
            lbKundenInfo->setStyleSheet(QStringLiteral("color: green"));
            lbNeueNummer->setText(QStringLiteral(" "));
        } else {
            lbKundenInfo->setText(QStringLiteral("Wahrscheinlich: ") + info);
            lbKundenInfo->setStyleSheet(QStringLiteral("color: red"));
        }
    }
    // A number typed into the telephone search is no call: it shows the caller and writes nothing.
    if (!ausgehend && call && kunde && ktonr != fLastConnNumber) {
        anrufBinden(call);
        // The entry goes straight into the stored record. If that customer is being shown, the
        // window has to take the new call list over, or the next save would write the old one
        // back.
        if (EvTelefon::AnrufEintragen(kunde->fAdresse_ID, text, UiServices().Now()) && ktonr == fGeladen)
            anruflisteNeuLesen();
        // Remembered so that further reports of the same call do not enter it again; the condition
        // above compares with it.
        fLastConnNumber = ktonr;
    }
    if (!ausgehend) {
        // to the front, but the focus stays where the user works
        if (!QApplication::activeModalWidget()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                sub->raise();
            else
                raise();
        }
        // The focus in the customer edit means that no customer is being worked on. Elsewhere the
        // window keeps what it shows, and the caller can be fetched by a double click on the name.
        if (edKunde->hasFocus() && (fGeladen.isEmpty() || fGeladen != ktonr)) {
            edKunde->setText(ktonr);
            KundeLaden();
        }
    }
    fLastRefNumber2 = ktonr;
}

// Entry for other parts of the program that want a customer shown. The number always appears in
// the caller line, so it can be fetched later; the customer itself is loaded only when the
// customer edit has the focus and does not show it already.
void TfmEigenverwaltungB::ActivateKunde(const QString& ktonr)
{
    const QString nummer = ktonr.trimmed().toUpper();
    lbKundenInfo->setText(QStringLiteral("Extern: ") + nummer);
    lbKundenInfo->setStyleSheet(QStringLiteral("color: purple"));
    lbNeueNummer->clear();
    fLastRefNumber2 = nummer;
    // the user working elsewhere in the window keeps the shown customer
    if (!edKunde->hasFocus() || (!fGeladen.isEmpty() && fGeladen == nummer))
        return;
    if (!fGeladen.isEmpty())
        EVSpeichernWennGeaendert();
    // An unknown number empties the window here. Handing it to KundeLaden would open the search
    // window, which nobody at this desk asked for.
    if (!kundeMitNummer(nummer)) {
        edKunde->clear();
        leeren();
        return;
    }
    edKunde->setText(nummer);
    KundeLaden();
}

// Registers the function "EVKundeAnzeigen", by which other modules open this window on a customer.
// The count of the static list makes a second call return at once, so the action is registered
// once per process.
void TfmEigenverwaltungB::KundeAnzeigenRegistrieren()
{
    // Lives as long as the process: destroyed at exit it would unregister itself after the
    // locale's collator is gone and leave a new one behind.
    static TActionListEx* liste = new TActionListEx;
    if (liste->Count() > 0)
        return;
    glbActionMgr()->RegisterActionListEx(liste);
    TCustomActionExItm* item = liste->AddAction();
    item->SetName(QStringLiteral("EVKundeAnzeigen"));
    item->SetMenueRechte(QStringLiteral("miEigenVerwaltung"), TfmMainFibu::MenueRechte(QStringLiteral("miEigenVerwaltung")));
    item->SetPublicFunction([](const QVariantList& p, QVariant&) {
        const QString text = p.value(0).toString().trimmed();
        // a telephone number belongs to the main window's telephone search, which this
        // installation does not have
        if (text.toUpper().startsWith(QLatin1String("TEL://")))
            throw Exception(QStringLiteral("Die Telefonsuche des Hauptfensters ist in dieser Version noch nicht verfügbar."));
        auto* main = qobject_cast<TfmMainFibu*>(Application().MainForm());
        if (!main)
            return;
        // An open window is brought forward and reused, otherwise Zeigen makes one. Zeigen puts
        // the focus in the customer edit, which ActivateKunde needs to load the customer.
        TfmEigenverwaltungB* f = Offen();
        if (!f)
            f = Zeigen(main);
        else if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
            sub->showNormal();
            main->MdiArea->setActiveSubWindow(sub);
        }
        f->ActivateKunde(text);
    });
}

void TfmEigenverwaltungB::FormShow()
{
    TFormBase::FormShow();
    // A call that came in before the window was opened has already been reported by the server, so
    // its state is asked once on showing.
    RLTapiXPhoneNewNumber();
}

// Connects to the telephone server if the setting wants it and no telephony line is open. An
// existing connection is kept, so the call can be repeated; the buttons are set in each case.
void TfmEigenverwaltungB::InitRLTapiXPhone()
{
    if (EigenverwaltungActiv == QLatin1String("Qxr") && EVUseTapi && !fXPhone && !FWaehlen::Tapi().LineActive()) {
        // a server that is not running leaves the desk without it, and without a message
        fXPhone = TRLTapiXPhone::Verbinden();
        if (fXPhone)
            fXPhone->OnNewNumber = [this] { Application().Guard(this, [this] { RLTapiXPhoneNewNumber(); }); };
    }
    // Hanging up is offered here for the server and the tel: protocol. With a telephony line the
    // button is governed by the state of the bound call, see anrufBinden.
    sbAuflegen->setEnabled(fXPhone || fTelProtokoll);
    sbAbheben->setEnabled(fXPhone || fTelProtokoll || FWaehlen::Tapi().LineActive());
}

// Stores the choice at once and connects or disconnects accordingly. After switching off, hanging
// up has no target any more, while the accept button still depends on the telephony line.
void TfmEigenverwaltungB::cbEVTelefonClick(bool an)
{
    EVUseTapi = an;
    EvTelefonServer::EinstellungSchreiben();
    if (an)
        InitRLTapiXPhone();
    else {
        fXPhone.reset();
        sbAuflegen->setEnabled(false);
        sbAbheben->setEnabled(FWaehlen::Tapi().LineActive());
    }
}

// Takes over the state the telephone server reports. It follows the same rules as RLTapiNewNumber,
// but gets the account number from the server and works without an address record of the caller.
void TfmEigenverwaltungB::RLTapiXPhoneNewNumber()
{
    if (!fXPhone)
        return;
    // a server that does not answer reports nothing
    if (!fXPhone->Lesen())
        return;
    const QString nummer = fXPhone->RefNumber();
    const QString ziel = fXPhone->DestinationAddress();
    const bool genau = fXPhone->ExactHit() == 1;
    std::unique_ptr<TKunde> kunde = kundeMitNummer(nummer);
    TBaseAdresse* adresse = kunde ? kunde->LAdresse() : nullptr;
    const QString info = adresse ? nummer + u' ' + adresse->LFirmenname_1().trimmed() : nummer;
    // an uncertain caller's number goes to the clipboard for a search by hand
    if ((!kunde || !genau) && !ziel.isEmpty())
        QGuiApplication::clipboard()->setText(ziel);
    if (genau) {
        lbKundenInfo->setText(info);
        lbKundenInfo->setStyleSheet(QStringLiteral("color: green"));
        if (kunde)
            lbNeueNummer->setText(QStringLiteral(" "));
    } else {
        lbKundenInfo->setText(QStringLiteral("Wahrscheinlich: ") + info);
        lbKundenInfo->setStyleSheet(QStringLiteral("color: red"));
        if (!ziel.isEmpty())
            lbNeueNummer->setText(ziel);
    }
    // Entered only for a certain, incoming and connected call of a known customer, and once per
    // number in succession. The server reports a call more than once while it rings, so the
    // connected state and fLastConnNumber both matter.
    if (kunde && genau && fXPhone->Incomming() == 1 && fXPhone->Connected() == 1 && nummer != fLastConnNumber) {
        if (EvTelefon::AnrufEintragen(kunde->fAdresse_ID, ziel, UiServices().Now()) && nummer == fGeladen)
            anruflisteNeuLesen();
        fLastConnNumber = nummer;
    }
    // Comparing with fGeladen keeps a repeated report from loading the same customer twice.
    if (fXPhone->Incomming() == 1 && genau && edKunde->hasFocus() && fGeladen != nummer) {
        edKunde->setText(nummer);
        KundeLaden();
    }
    fLastRefNumber2 = nummer;
}

// Binds the window to one call at a time. The previous call is released first, so its later
// changes of state no longer switch the buttons.
void TfmEigenverwaltungB::anrufBinden(TRLTapiCall* call)
{
    anrufLoesen();
    if (!call)
        return;
    fCall = call;
    call->OnStateChange = [this] {
        Application().Guard(this, [this] {
            // The call may have been released between the signal and this code, so the pointer is
            // tested before use.
            if (!fCall)
                return;
            const int status = fCall->CallState();
            sbAuflegen->setEnabled(status != 13 && status != 14);
            if (status == 0 || status == 3) {
                anrufLoesen();
                sbAuflegen->setEnabled(false);
            }
        });
    };
}

// The callback is taken away before the pointer is dropped. Without that the call would go on
// reporting to this window.
void TfmEigenverwaltungB::anrufLoesen()
{
    if (fCall)
        fCall->OnStateChange = nullptr;
    fCall = nullptr;
}

// Starts the configured telephone program with one argument, "-TAKE=" or "-DROP=". The settings
// are read at each use, so a change takes effect without reopening the window.
void TfmEigenverwaltungB::telefonBefehl(const QString& parameter)
{
    const TTelEinstellung e = TelEinstellungLesen();
    fTelProtokoll = e.useTel;
    // without a command of its own the tel: protocol cannot accept or end a call
    if (e.command == QLatin1String("tel://"))
        return;
    // The program is started through an exchangeable function. A failed start gives a warning and
    // no exception, as the customer on screen is not affected.
    if (!TelProgrammStarten()(e.command, {parameter}))
        UiServices().MessageDlg(QStringLiteral("Das Telefonprogramm \"%1\" konnte nicht gestartet werden.").arg(e.command), mtWarning,
                                mbOKOnly, 0);
}

void TfmEigenverwaltungB::sbAbhebenClick()
{
    if (fTelProtokoll)
        telefonBefehl(QStringLiteral("-TAKE="));
    else if (fXPhone)
        fXPhone->DoAccept();
    // the telephony interface here has no accepting of a call
}

// The three ways are tried in fixed order: tel: protocol, automation server, telephony call. The
// last one needs a call that is still bound, which the callback shows.
void TfmEigenverwaltungB::sbAuflegenClick()
{
    if (fTelProtokoll)
        telefonBefehl(QStringLiteral("-DROP="));
    else if (fXPhone)
        fXPhone->DoHangUp();
    else if (fCall && fCall->OnStateChange)
        fCall->Drop();
}

// Fetches the customer of the last reported call, whether it was loaded then or not. KundeLaden
// stores the shown customer first and does nothing if the number is already loaded.
void TfmEigenverwaltungB::lbKundenInfoDblClick()
{
    edKunde->setText(fLastRefNumber2);
    SetActiveControl(edKunde);
    KundeLaden();
}

// Dials the number in a label. The automation server takes it only when neither the tel: protocol
// nor a telephony line is there; otherwise the program's general dialling gets number, name,
// address and contact person. An empty label dials nothing.
void TfmEigenverwaltungB::waehlen(QLabel* nummer, bool kontakt)
{
    const QString n = nummer->text().trimmed();
    if (n.isEmpty())
        return;
    std::unique_ptr<TKunde> kunde = kundeMitNummer(fGeladen);
    TBaseAdresse* adresse = kunde ? kunde->LAdresse() : nullptr;
    // the contact person's buttons name the contact person to the dial routine
    auto ap = kontakt && fEV->fAnsprechpartner_ID != 0 ? mitID<TAnsprechpartner>(fEV->fAnsprechpartner_ID) : nullptr;
    if (!fTelProtokoll && !FWaehlen::Tapi().LineActive() && fXPhone) {
        // the automation server dials the number as the label shows it
        if (fXPhone->SetDestinationAddress(n))
            fXPhone->Dial();
        return;
    }
    AdresseNummerWaehlen(Application().MainForm(), n, lbName->text(), adresse, ap.get());
}

// The web pages need a customer, the online functions also the installed module. Called at the end
// of leeren and KundeLaden, since both change fGeladen.
void TfmEigenverwaltungB::linksFreigeben()
{
    const bool kunde = !fGeladen.isEmpty();
    for (QPushButton* b : {nbInfo, nbTicket, nbBR})
        b->setEnabled(kunde);
    const bool online = kunde && EvOnline::ModulDa();
    nbOnline->setEnabled(online);
    nbSync->setEnabled(online);
    miOnlineLog->setEnabled(online);
}

namespace {
// The buttons are disabled without the module, but their handlers ask again and give a readable
// message instead of calling a function that is not registered.
void onlineModulPruefen()
{
    if (!EvOnline::ModulDa())
        throw Exception(QStringLiteral("Das Online-Modul ist nicht installiert."));
}
} // namespace

// Stores first, so the online window works on the record as it stands here. The number is resolved
// again because the called function wants the address ID.
void TfmEigenverwaltungB::onlineAnzeigen()
{
    onlineModulPruefen();
    EVSpeichernWennGeaendert();
    std::unique_ptr<TKunde> kunde = kundeMitNummer(fGeladen);
    if (kunde)
        glbActionMgr()->CallPublicFunction(QStringLiteral("ONKundeAnzeigen"), {QStringLiteral("C"), QVariant(qint32(kunde->fAdresse_ID))});
}

// The log is kept per kind of programme, so a programme has to be selected; its category is
// translated into the code of the log.
void TfmEigenverwaltungB::onlineLog()
{
    onlineModulPruefen();
    std::unique_ptr<TProgramm> p = gewaehltesProgramm();
    std::unique_ptr<TKunde> kunde = kundeMitNummer(fGeladen);
    if (p && kunde)
        glbActionMgr()->CallPublicFunction(QStringLiteral("ONShowLog"),
                                           {EvOnline::LogCode(p->fKategorie), QVariant(qint32(kunde->fAdresse_ID)), QString()});
}

void TfmEigenverwaltungB::onlineSync()
{
    onlineModulPruefen();
    EVSpeichernWennGeaendert();
    if (!fGeladen.isEmpty())
        EvOnline::Synchronisieren(fGeladen);
}

// Takes the stored call list into the shown record after a call was entered behind its back. A
// record that is not stored yet has nothing to read.
void TfmEigenverwaltungB::anruflisteNeuLesen()
{
    if (fEV->fID == 0)
        return;
    auto gespeichert = mitID<TEigenverwaltung>(fEV->fID);
    if (!gespeichert)
        return;
    // the pending changes of the shown record stay pending: only the call list is taken over
    fEV->SAnrufliste(gespeichert->LAnrufliste());
    // The comparison copy must get the new call list too. If only fEV had it, the record would
    // look changed although the user did nothing; if fEV were read anew, pending input would be
    // lost. The size is checked before the bytes are copied into the helper record.
    TEigenverwaltung orig;
    orig.Init();
    if (fOrigEV.size() == orig.GetSize()) {
        std::memcpy(orig.GetDataPtr(), fOrigEV.constData(), size_t(orig.GetSize()));
        orig.SAnrufliste(gespeichert->LAnrufliste());
        fOrigEV = QByteArray(reinterpret_cast<const char*>(orig.GetDataPtr()), orig.GetSize());
    }
    meAnrufliste->setPlainText(EVText(fEV->LAnrufliste()));
}

// Receives events of the watched controls and, through the application-wide filter, key presses
// from anywhere in the program. Every branch therefore has to test the object. Returning true ends
// the event; the other branches fall through so that the control still handles it.
bool TfmEigenverwaltungB::eventFilter(QObject* o, QEvent* e)
{
    if (lvData && o == lvData->viewport()
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint pos = me->position().toPoint();
        // Only the left button counts. -1 means the click was beside a document image, and the
        // event goes on to the list.
        const int kat = me->button() == Qt::LeftButton ? belegBildKategorie(pos) : -1;
        if (kat >= 0) {
            // a click on a row's image lists its documents; a double click there changes no programme
            if (e->type() == QEvent::MouseButtonPress) {
                // The press is consumed, so the list would not select the row by itself; it is
                // made current here before the documents open.
                lvData->setCurrentItem(lvData->itemAt(pos));
                Application().Guard(this, [this, kat] { dokumenteZeigen(kat, lvData); });
            }
            return true;
        }
    }
    // The plain keys of the programme commands hold only while the list has the focus, so they are
    // switched with it.
    if (lvData && o == lvData && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        programmTasten(e->type() == QEvent::FocusIn);
    if (o == imBelegFehler && e->type() == QEvent::MouseButtonDblClick) {
        UiServices().MessageDlg(imBelegFehler->toolTip(), mtError, mbOKOnly, 0);
        return true;
    }
    if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
        auto* k = static_cast<QKeyEvent*>(e);
        QPushButton* knopf = k->key() == Qt::Key_Pause                                       ? sbAbheben
                             : k->key() == Qt::Key_ScrollLock || k->key() == Qt::Key_Cancel ? sbAuflegen
                                                                                              : nullptr;
        // The key is consumed even when its button cannot be used, so it has no other effect in
        // the program. Repeats from holding it down are let through and do not click again.
        if (knopf && !k->isAutoRepeat()) {
            if (knopf->isEnabled() && !FWaehlen::Tapi().LineActive())
                Application().Guard(this, [knopf] { knopf->click(); });
            return true;
        }
        // Alt+T anywhere in this window goes to the free text.
        if (k->key() == Qt::Key_T && k->modifiers() == Qt::AltModifier && static_cast<QWidget*>(o)->window() == window()
            && meText->isEnabled()) {
            meText->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonDblClick && (o == lbMatchcode || o == lbNeueNummer || o == lbRechName)) {
        // On the match code the loaded account number is copied, not the match code shown; on the
        // number label the caller's number is copied.
        Application().Guard(this, [this, o] {
            if (o == lbRechName) {
                // the billing customer's number stands before the first blank
                const QString nummer = lbRechName->text().section(QLatin1Char(' '), 0, 0);
                if (!nummer.isEmpty()) {
                    edKunde->setText(nummer);
                    KundeLaden();
                }
                return;
            }
            const QString text = o == lbMatchcode ? fGeladen : lbNeueNummer->text().trimmed();
            if (!text.isEmpty())
                QGuiApplication::clipboard()->setText(text);
        });
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && (o == lbKontoSaldo || o == lbKontoSaldoRechAdr)) {
        Application().Guard(this, [this, o] { offenePosten(o == lbKontoSaldoRechAdr); });
        return true;
    }
    if (o == edAnsprechpartner) {
        const bool f4 = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4;
        if (f4 || e->type() == QEvent::MouseButtonDblClick) {
            Application().Guard(this, [this] { ansprechpartnerWaehlen(); });
            return true;
        }
        // Only the removal of a contact is taken from the typed text. Other text in the edit does
        // not choose anybody; that goes through the selection window.
        if (e->type() == QEvent::FocusOut && edAnsprechpartner->text().trimmed().isEmpty() && fEV->fAnsprechpartner_ID != 0) {
            // an emptied contact edit clears the record's contact person
            Application().Guard(this, [this] {
                fEV->fAnsprechpartner_ID = 0;
                ansprechpartnerZeigen();
            });
        }
    }
    // The key is noted before the combo box handles it and returns no decision, so the value still
    // changes. Any other key clears the note, so Enter in the opened list counts as a choice.
    if ((o == edSperre || o == edDiskettenFormat) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        const bool pfeil = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home
                        || k == Qt::Key_End;
        fComboTaste = pfeil ? k : 0;
    }
    if (o == edHaendler && e->type() == QEvent::FocusOut) {
        Application().Guard(this, [this] { haendlerVerlassen(); });
    }
    if (o == lbKundenInfo && e->type() == QEvent::MouseButtonDblClick) {
        Application().Guard(this, [this] { lbKundenInfoDblClick(); });
        return true;
    }
    if (o == pnNotiz && e->type() == QEvent::MouseButtonRelease) {
        Application().Guard(this, [this] { juengsteNotiz(); });
        return true;
    }
    // F4 or a double click in the customer or dealer edit opens the customer search on its text
    const bool suchen = SucheVerlangt(e);
    // The search runs with the focus leaving the edit, which would load the typed text. After a
    // choice the comparison with fGeladen avoids loading a customer that the leaving of the edit
    // has loaded already.
    if (o == edKunde && suchen) {
        Application().Guard(this, [this] {
            const QString gewaehlt = TfmKundenSucheB::KundeWaehlen(edKunde->text(), edKunde);
            if (gewaehlt.isEmpty())
                return;
            // leaving the edit for the contact edit loads the chosen customer
            edKunde->setText(gewaehlt);
            SetActiveControl(edAnsprechpartner);
            if (fGeladen != gewaehlt)
                KundeLaden();
        });
        return true;
    }
    if (o == edHaendler && suchen) {
        Application().Guard(this, [this] {
            // A dealer belongs to the shown record, so without a customer there is nothing to
            // choose for.
            if (fGeladen.isEmpty())
                return;
            const QString gewaehlt = TfmKundenSucheB::KundeWaehlen(edHaendler->text(), edHaendler);
            if (gewaehlt.isEmpty())
                return;
            edHaendler->setText(gewaehlt);
            haendlerVerlassen();
            SetActiveControl(edDiskettenFormat);
        });
        return true;
    }
    if (o == edKunde) {
        const auto grund = [e] { return static_cast<QFocusEvent*>(e)->reason(); };
        // only the user's own step into the edit begins a new choice; the window's coming back
        // to the front puts the focus there too
        const auto vomBenutzer = [&] {
            const Qt::FocusReason r = grund();
            return r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
        };
        // Entering the edit by mouse, Tab or shortcut ends the work on the shown customer. If
        // storing fails, the exception leaves the customer and its input in place, because
        // clearing comes after it.
        if (e->type() == QEvent::FocusIn && !fGeladen.isEmpty() && vomBenutzer()) {
            // a new customer is about to be chosen: the shown one is stored first
            Application().Guard(this, [this] {
                EVSpeichernWennGeaendert();
                edKunde->clear();
                leeren();
            });
        } else if (e->type() == QEvent::FocusOut && focusWidget() != nbSchliessen && grund() != Qt::ActiveWindowFocusReason
                   && grund() != Qt::PopupFocusReason) {
            Application().Guard(this, [this] { KundeLaden(); });
        } else if (e->type() == QEvent::KeyPress) {
            // Enter loads without leaving the edit. When the focus leaves afterwards, KundeLaden
            // sees the same number and returns.
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Application().Guard(this, [this] { KundeLaden(); });
                return true;
            }
        }
    }
    return TFormBase::eventFilter(o, e);
}

// Puts the window into the state without a customer. It stores nothing, so callers that want to
// keep the input call EVSpeichernWennGeaendert before.
void TfmEigenverwaltungB::leeren()
{
    // Cleared first: the document search, the list, the panels and the links called below all ask
    // fGeladen and would otherwise still treat the old customer as shown.
    fGeladen.clear();
    fEV->ReInit();
    // The comparison copy is renewed with the emptied record, so no difference is left over from
    // the customer before.
    fOrigEV = QByteArray(reinterpret_cast<const char*>(fEV->GetDataPtr()), fEV->GetSize());
    setWindowTitle(QStringLiteral("Eigenverwaltung"));
    for (QLabel* l : {lbName, lbAnschrift, lbTelefon, lbTelefon2, lbFax, lbEMail})
        l->clear();
    pnKeineWartung->hide();
    lvData->clear();
    panelZeigen(nullptr);
    // With nothing loaded the button closes the window; KundeLaden turns it into "Abbrechen",
    // which drops the customer.
    nbSchliessen->setText(QStringLiteral("&Schließen"));
    miAbbrechen->setText(QStringLiteral("&Schließen"));
    for (QWidget* w : std::initializer_list<QWidget*> {nbOk, nbNeu, nbLoeschen})
        w->setEnabled(false);
    for (QAction* a : {miLoeschen, miSpeichern, miProgNeu, miAktualisieren, miEtikettendruck, miJuengsteNotiz})
        a->setEnabled(false);
    miJuengsteNotiz->setVisible(false);
    notizanzeigeAktualisieren(0);
    belegSucheStarten();
    belegarchivZeigen();
    pnTickets->Zeigen(QString());
    anzeigen();
    linksFreigeben();
    programmTasten(lvData->hasFocus());
}

// OK keeps the window open and ready for the next customer. A failed check or store leaves by
// exception before anything is cleared.
void TfmEigenverwaltungB::speichernUndLeeren()
{
    EVSpeichernWennGeaendert();
    edKunde->clear();
    leeren();
    SetActiveControl(edKunde);
}

// Drops unsaved input without asking, and is also the way out after a deletion, where storing
// would be wrong.
void TfmEigenverwaltungB::KundeVerwerfen()
{
    edKunde->clear();
    leeren();
    SetActiveControl(edKunde);
}

// Loads the customer whose number stands in the edit. The shown customer is stored first, an
// unknown number leads to the search window, and a customer without an administration record gets
// a new one in memory. Setting fGeladen comes before the panels are filled, because they read it.
void TfmEigenverwaltungB::KundeLaden()
{
    const QString nummer = edKunde->text().trimmed().toUpper();
    // The number already loaded is no new choice. Several events lead here for one entry, such as
    // Enter and the later loss of focus, and input must not be overwritten by a second reading. To
    // force a reload, callers clear fGeladen first.
    if (nummer == fGeladen && !nummer.isEmpty())
        return;
    // If the input is refused, for instance a text over 340 characters, the exception ends the
    // change here and the shown customer stays loaded.
    if (!fGeladen.isEmpty())
        EVSpeichernWennGeaendert();
    auto kunde = kundeMitNummer(nummer);
    if (!kunde && !nummer.isEmpty()) {
        // a number of no customer opens the customer search, never an error
        const QString gewaehlt = TfmKundenSucheB::KundeWaehlen(nummer, edKunde);
        kunde = gewaehlt.isEmpty() ? nullptr : kundeMitNummer(gewaehlt);
    }
    if (!kunde) {
        // nothing chosen: the window stays empty for the next choice, the edit keeps the focus
        // after a search
        edKunde->clear();
        leeren();
        if (!nummer.isEmpty())
            SetActiveControl(edKunde);
        return;
    }
    // The number is written as stored, so a typed lower-case number or a choice from the search
    // both end up in one form that later comparisons can use.
    edKunde->setText(kunde->LKtonr().trimmed());
    fGeladen = kunde->LKtonr().trimmed();
    if (fEV->LesenFuerKunde(kunde->fAdresse_ID)) {
        setWindowTitle(QStringLiteral("Eigenverwaltung - Ändern"));
        fOrigEV = QByteArray(reinterpret_cast<const char*>(fEV->GetDataPtr()), fEV->GetSize());
        nbLoeschen->setEnabled(InternerAdmin);
    } else {
        setWindowTitle(QStringLiteral("Eigenverwaltung - Neu"));
        fEV->ReInit();
        // The copy is taken before customer, billing address and contact are set. The new record
        // thus differs from it from the beginning, and the next storing inserts it even if the
        // user typed nothing.
        fOrigEV = QByteArray(reinterpret_cast<const char*>(fEV->GetDataPtr()), fEV->GetSize());
        fEV->fKunde_ID = kunde->fAdresse_ID;
        fEV->fRechnung_Adresse_ID = kunde->fRechnung_Adresse_ID ? kunde->fRechnung_Adresse_ID : kunde->fAdresse_ID;
        // the address's leading contact person, else its first one
        if (TBaseAdresse* a = kunde->LAdresse()) {
            int32_t ap = a->fFuehrendAnsprechp_ID;
            if (ap == 0) {
                TAnsprechpartner p;
                p.GetPB()->SetStatusFilter({4, 9});
                p.SetKeyAbteilung(a->fID, 0, 0);
                p.GetPB()->Get(9);
                // The seek may land on a contact of the next address when this one has none; the
                // comparison leaves the contact at 0 then.
                if (p.GetPB()->status() == 0 && p.fAdresse_ID == a->fID)
                    ap = p.fID;
            }
            fEV->fAnsprechpartner_ID = ap;
        }
        nbLoeschen->setEnabled(false);
    }
    if (TBaseAdresse* a = kunde->LAdresse()) {
        QStringList name;
        for (const QString& t : {a->LFirmenname_1().trimmed(), a->LFirmenname_2().trimmed(), a->LFirmenname_3().trimmed()})
            if (!t.isEmpty())
                name << t;
        lbName->setText(name.join(QLatin1Char(' ')));
        lbAnschrift->setText(a->LStrasse().trimmed() + QStringLiteral(", ") + a->LOrt().trimmed());
        lbTelefon->setText(a->LTelefon_1().trimmed());
        lbTelefon2->setText(a->LTelefon_2().trimmed());
        lbFax->setText(a->LFax().trimmed());
        const QString mail = a->LE_Mail().trimmed();
        // The address is escaped because the label interprets it as HTML. An empty address gives
        // an empty, disabled label instead of a link without a target.
        lbEMail->setText(mail.isEmpty() ? QString()
                                        : QStringLiteral("<a href=\"mailto:%1?subject=Qxr-Hotline\">%1</a>").arg(mail.toHtmlEscaped()));
        lbEMail->setEnabled(!mail.isEmpty());
    }
    panelZeigen(kunde.get());
    nbSchliessen->setText(QStringLiteral("Abbrechen"));
    miAbbrechen->setText(QStringLiteral("Abbrechen"));
    for (QWidget* w : std::initializer_list<QWidget*> {nbOk, nbNeu})
        w->setEnabled(true);
    for (QAction* a : {miSpeichern, miProgNeu, miEtikettendruck})
        a->setEnabled(true);
    miJuengsteNotiz->setVisible(true);
    miLoeschen->setEnabled(nbLoeschen->isEnabled());
    // The search is started before the list is built, so the list begins without images;
    // belegMarken builds it again when the answer comes.
    belegSucheStarten();
    belegarchivZeigen();
    pnTickets->Zeigen(fGeladen);
    anzeigen();
    linksFreigeben();
    // a record not stored yet starts with its contact person, a stored one with the free text
    SetActiveControl(fEV->fID == 0 ? static_cast<QWidget*>(edAnsprechpartner) : meText);
    programmTasten(lvData->hasFocus());
}

// Copies the record into the controls. fZeigt tells the handlers that the changes come from here
// and not from the user; the guard resets it even if a read throws halfway.
void TfmEigenverwaltungB::anzeigen()
{
    fZeigt = true;
    const auto zurueck = qScopeGuard([this] { fZeigt = false; });
    edDiskettenFormat->setCurrentIndex(std::clamp(int(fEV->fDiskformat), 0, 2));
    const TDateTime gesperrt = fEV->LSperrDatum();
    // Without a lock date the field is set to today, since a date edit cannot be empty. The value
    // is stored only if the lock is on.
    edSperreDatum->setDate(gesperrt.Value() > 0 ? gesperrt.ToDate() : QDate::currentDate());
    cbSperre->setChecked(fEV->fSperrKennung);
    // Called directly as well, because setChecked emits nothing when the box already has that
    // state, and reason and date would then keep the visibility of the customer before.
    sperreGeaendert(fEV->fSperrKennung);
    cbReIstVertragsAdresse->setChecked(fEV->fReIstVertragsAdresse);
    haendlerZeigen();
    ansprechpartnerZeigen();
    eRechnungZeigen();
    edSperre->setCurrentIndex(std::clamp(int(fEV->fSperrGrund), 0, 5));
    edSperre->setVisible(fEV->fSperrKennung);
    cbEndAbnehmer->setChecked(fEV->fEndAbnehmer);
    cbDownloadSperre->setChecked(fEV->fDownloadSperre);
    cbReferenzkunde->setChecked(fEV->fReferenzkunde);
    meText->setPlainText(EVText(fEV->LText()));
    meAnrufliste->setPlainText(EVText(fEV->LAnrufliste()));
    ListeAufbauen();
    // The boxes set above have already called this with half the controls filled; the last call
    // shows the finished state.
    statusZeigen();
}

// Copies the controls into the record without storing. Dealer and contact person are missing here
// because their edits write to the record as soon as they are left or chosen.
void TfmEigenverwaltungB::kontrollenInRecord()
{
    // Tested before the first field is written, so a text that is too long leaves the record as it
    // was.
    if (meText->toPlainText().size() > 340)
        throw EValidationViolation(QStringLiteral("Der Text ist länger als 340 Zeichen."));
    fEV->fDiskformat = int8_t(edDiskettenFormat->currentIndex());
    fEV->fSperrKennung = cbSperre->isChecked();
    fEV->fSperrGrund = int8_t(edSperre->currentIndex());
    // Without a lock the date is not taken from the control, which then shows today;
    // sperreGeaendert has already set the record's date to 0.
    if (fEV->fSperrKennung)
        fEV->SSperrDatum(TDateTime::FromDate(edSperreDatum->date()));
    fEV->fReIstVertragsAdresse = cbReIstVertragsAdresse->isChecked();
    fEV->fEndAbnehmer = cbEndAbnehmer->isChecked();
    fEV->fDownloadSperre = cbDownloadSperre->isChecked();
    fEV->fReferenzkunde = cbReferenzkunde->isChecked();
    fEV->SText(meText->toPlainText());
}

// Stores the shown record if it differs from fOrigEV. It compares the whole data block byte by
// byte, so a new field of the record is covered without a change here. Without a customer it does
// nothing.
void TfmEigenverwaltungB::EVSpeichernWennGeaendert()
{
    if (fGeladen.isEmpty() || fEV->fKunde_ID == 0)
        return;
    kontrollenInRecord();
    const QByteArray jetzt(reinterpret_cast<const char*>(fEV->GetDataPtr()), fEV->GetSize());
    if (jetzt == fOrigEV)
        return;
    RunInTransaction([this] {
        if (fEV->fID == 0) {
            fEV->GetPB()->Insert();
            return;
        }
        // The stored record is read again and overwritten as a whole, with its ID kept. A record
        // deleted meanwhile is reported instead of being created anew.
        auto gespeichert = mitID<TEigenverwaltung>(fEV->fID);
        if (!gespeichert)
            throw EValidationViolation(QStringLiteral("Der Eigenverwaltungsdatensatz existiert nicht mehr."));
        const int32_t id = gespeichert->fID;
        gespeichert->Assign(fEV.get());
        gespeichert->fID = id;
        gespeichert->GetPB()->Update();
    });
    // After storing, the present bytes are the new basis; a second call without further input
    // finds no difference.
    fOrigEV = QByteArray(reinterpret_cast<const char*>(fEV->GetDataPtr()), fEV->GetSize());
    setWindowTitle(QStringLiteral("Eigenverwaltung - Ändern"));
}

// Shows the customer's state as the controls have it now. A copy of the record gets the three
// values from the boxes, so the display can run ahead of the record without changing what would be
// stored.
void TfmEigenverwaltungB::statusZeigen()
{
    if (fGeladen.isEmpty()) {
        pnKeineWartung->hide();
        return;
    }
    TEigenverwaltung stand;
    stand.Assign(fEV.get());
    stand.fSperrKennung = cbSperre->isChecked();
    stand.fSperrGrund = int8_t(edSperre->currentIndex());
    stand.fDownloadSperre = cbDownloadSperre->isChecked();
    const QStringList w = Eigenverwaltung::Wartungsstatus(stand);
    pnKeineWartung->setText(w.isEmpty() ? QStringLiteral("OK") : w.join(QStringLiteral(", ")));
    pnKeineWartung->setStyleSheet(w.isEmpty() ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    pnKeineWartung->setToolTip(w.join(QLatin1Char('\n')));
    pnKeineWartung->show();
}

// Rebuilds the programme list from the stored programmes and keeps the selection by record ID. A
// selected version that has been replaced has no row any more; then the first row is selected.
// Note sign, document action and drive list follow at the end.
void TfmEigenverwaltungB::ListeAufbauen()
{
    const int32_t gewaehlt = lvData->currentItem() ? lvData->currentItem()->data(0, kEvIdRolle).toInt() : 0;
    lvData->clear();
    lvData->headerItem()->setText(11, QStringLiteral("Betrag (") + inlandWaehrungName() + QStringLiteral(")"));
    int offenSumme = 0;
    for (const auto& p : fEV->ProgrammeAktuell()) {
        QStringList t;
        auto a = p->Artikel();
        t << (a ? a->LBezeichnung().trimmed() : QString()) << p->Version() << datumText(p->LAenderungsDatum())
          << QString::number(p->fBenutzeranzahl);
        const auto module = p->Module();
        // Columns 4 to 8 show modules 1 to 5. The name is shortened by a leading "VOZI ", so "VOZI
        // Archiv" shows as "Archiv".
        for (int slot = 1; slot <= 5; ++slot) {
            QString m;
            for (const auto& [nr, art] : module)
                if (nr == slot)
                    m = PrModulText(art->fModul);
            if (m.left(5).toUpper() == QLatin1String("VOZI "))
                m = m.mid(5);
            // Modules beyond the fifth have no column. Two exclamation marks in the last one point
            // to them; the tool tip of the five columns has the text of ModulInfo.
            if (slot == 5 && p->GetMaxModulNr() > 5)
                m = QStringLiteral("!!") + m;
            t << m;
        }
        const int offen = p->NotizOffenCnt();
        offenSumme += offen;
        // One open note shows "J", several show "m", none leaves the column empty.
        t << kurz(kWartungKurz, p->fWartung) << kurz(kVerrechnungKurz, p->fVerrechnungsArt) << FormatCurrencyText(p->GesamtPreis())
          << datumText(p->LVertragsDatum())
          << (p->fGesperrt ? QStringLiteral("GESPERRT ") : QString()) + datumText(p->LAblaufDatum())
          << (offen == 0 ? QString() : offen == 1 ? QStringLiteral("J") : QStringLiteral("m"));
        // The row gets its ID and category before it can become the current one, because the
        // handlers of the selection read both.
        auto* z = new QTreeWidgetItem(lvData, t);
        z->setData(0, kEvIdRolle, int(p->fID));
        z->setData(0, kEvKatRolle, int(p->fKategorie));
        if (belegFuerKategorie(p->fKategorie))
            z->setIcon(0, QIcon(fBelegBild));
        const QString info = p->ModulInfo();
        for (int c = 4; c <= 8; ++c)
            z->setToolTip(c, info);
        if (p->fGesperrt)
            for (int c : {0, 1, 2, 13})
                z->setForeground(c, Qt::red);
        if (offen > 1)
            z->setForeground(14, QColor(0, 255, 0));
        if (p->fID == gewaehlt)
            lvData->setCurrentItem(z);
    }
    if (!lvData->currentItem() && lvData->topLevelItemCount() > 0)
        lvData->setCurrentItem(lvData->topLevelItem(0));
    {
        QTreeWidgetItem* z = lvData->currentItem();
        miDokumenteAnzeigen->setEnabled(z && BelegArchivAktiv() && belegFuerKategorie(z->data(0, kEvKatRolle).toInt()));
    }
    // re-reading the list is offered while the customer has a current programme
    miAktualisieren->setEnabled(!fGeladen.isEmpty() && lvData->topLevelItemCount() > 0);
    notizanzeigeAktualisieren(offenSumme);
    pLaufwerkAktualisieren();
}

// Switches the note sign by the sum of open notes of all listed programmes. Set to "n", nothing is
// touched and the label stays hidden as created.
void TfmEigenverwaltungB::notizanzeigeAktualisieren(int offen)
{
    if (fNotizAnzeige == QLatin1Char('n'))
        return;
    const bool zeigen = offen != 0;
    if (zeigen && fNotizAnzeige == QLatin1Char('b')) {
        if (!tmNotiz->isActive())
            tmNotiz->start();
    } else {
        // Stopping the timer may catch the dark phase, so the icon is put back.
        tmNotiz->stop();
        pnNotiz->setPixmap(fNotizBild);
    }
    pnNotiz->setVisible(zeigen);
    lbNotizMehr->setVisible(offen > 1);
    miJuengsteNotiz->setEnabled(zeigen);
}

// Reads the programme of the current row afresh, null without a selection or when the record is
// gone. Callers therefore see the stored state and not that of the last list build.
std::unique_ptr<TProgramm> TfmEigenverwaltungB::gewaehltesProgramm() const
{
    QTreeWidgetItem* z = lvData->currentItem();
    return z ? mitID<TProgramm>(z->data(0, kEvIdRolle).toInt()) : nullptr;
}

// Moves to another customer in the order of the match codes. The start is the key of the shown
// customer; with none shown it is the empty match code. The shown customer is stored before the
// key is read.
void TfmEigenverwaltungB::navigieren(int op)
{
    EVSpeichernWennGeaendert();
    TKunde k;
    k.GetPB()->SetStatusFilter({4, 9});
    QString matchcode;
    int32_t adresse = 0;
    if (auto jetzt = kundeMitNummer(fGeladen)) {
        matchcode = jetzt->LAdresse_Matchcode();
        adresse = jetzt->fAdresse_ID;
    }
    k.SetKeyMatchcode(matchcode, adresse);
    k.GetPB()->Get(int16_t(op));
    const bool erreicht = evGefunden(k);
    const bool vor = op == 8 || op == 12;
    if (erreicht) {
        edKunde->setText(k.LKtonr().trimmed());
        KundeLaden();
    }
    // After a jump to one end only the way back to the other end makes sense, so after "first" the
    // buttons for previous and first are off and those for next and last are on.
    if (op == 12 || op == 13) {
        sbPrev->setEnabled(op == 13);
        miVorher->setEnabled(op == 13);
        miErster->setEnabled(op == 13);
        sbNext->setEnabled(op == 12);
        miNaechster->setEnabled(op == 12);
        miLetzter->setEnabled(op == 12);
        return;
    }
    // the way back is open after a step; the way on closes at the end
    for (QWidget* w : {vor ? static_cast<QWidget*>(sbPrev) : sbNext})
        w->setEnabled(true);
    (vor ? miVorher : miNaechster)->setEnabled(true);
    (vor ? miErster : miLetzter)->setEnabled(true);
    // A step that found nobody closes its own direction. The customer stays, as KundeLaden was not
    // called.
    if (!erreicht) {
        (vor ? sbNext : sbPrev)->setEnabled(false);
        (vor ? miNaechster : miVorher)->setEnabled(false);
        (vor ? miLetzter : miErster)->setEnabled(false);
    }
}

// Opens the dialog for a new programme or for a new version of the selected one. Without a
// customer, or without a selection when changing, nothing happens.
void TfmEigenverwaltungB::programmDetail(bool neu)
{
    if (fGeladen.isEmpty())
        return;
    auto vorbild = neu ? nullptr : gewaehltesProgramm();
    if (!neu && !vorbild)
        return;
    // A new administration record gets stored here. The programme refers to it by ID, which
    // Vorbereiten copies from fEV, so the order of these lines matters.
    EVSpeichernWennGeaendert();
    TfmProgrammD d(this);
    d.Vorbereiten(*fEV, vorbild.get());
    // the detail stands just below and right of the browse's corner, the customer still in view
    d.move(mapToGlobal(QPoint(0, 0)) + QPoint(5, 25));
    auto kunde = fEV->KundeLesen();
    if (kunde)
        d.SetSaveCaption(d.saveCaption() + QStringLiteral(" für ") + lbName->text() + QStringLiteral(" (") + kunde->LKtonr().trimmed()
                         + QStringLiteral(")"));
    const int ergebnis = d.ShowData(neu ? dmNewAndGoBack : dmModel);
    // the list takes the focus back when it has a programme, else the free text
    const auto fokusZurueck = [this] { SetActiveControl(lvData->currentItem() ? static_cast<QWidget*>(lvData) : meText); };
    if (ergebnis != mrOk) {
        fokusZurueck();
        return;
    }
    // Changing a programme creates a new record with an ID of its own, so the selection kept by
    // ListeAufbauen misses it. The row is looked up by the ID of the record just saved.
    const int32_t id = d.Programm().fID;
    ListeAufbauen();
    for (int i = 0; i < lvData->topLevelItemCount(); ++i)
        if (lvData->topLevelItem(i)->data(0, kEvIdRolle).toInt() == id)
            lvData->setCurrentItem(lvData->topLevelItem(i));
    statusZeigen();
    fokusZurueck();
}

// Moves the selected programme to another customer and then shows that customer. The old customer
// can be deleted by the same step, as chosen in the dialog.
void TfmEigenverwaltungB::zuordnen()
{
    auto p = gewaehltesProgramm();
    if (!p || fEV->fID == 0)
        return;
    TfmEVKundenAuswahl d(this);
    if (d.ShowData(dmChange) != mrOk || d.SelectedKunde() == 0)
        return;
    auto neuerKunde = kundeMitID(d.SelectedKunde());
    try {
        Eigenverwaltung::ProgrammVerschieben(fEV->fID, p->fKategorie, p->fLfdNr, d.SelectedKunde(), d.AltenKundenLoeschen());
    } catch (std::exception& e) {
        // the move is kept when only a deletion afterwards was refused: the new customer is shown
        fGeladen.clear();
        edKunde->setText(neuerKunde ? neuerKunde->LKtonr().trimmed() : QString());
        KundeLaden();
        throw Exception(QStringLiteral("miProgeinemKundenzuordnenClick ") + QString::fromUtf8(e.what()));
    }
    // With fGeladen empty KundeLaden does not store the old record, which the move may have
    // deleted, and does not stop at its test for the same number.
    fGeladen.clear();
    edKunde->setText(neuerKunde ? neuerKunde->LKtonr().trimmed() : QString());
    KundeLaden();
}

// The history window can change versions, so list and status are built again whatever happened in
// it.
void TfmEigenverwaltungB::programmHistory()
{
    auto p = gewaehltesProgramm();
    if (!p)
        return;
    TfmProgrammSelectB b(this);
    b.NurProgramm(*p);
    b.ShowModal();
    ListeAufbauen();
    statusZeigen();
    SetActiveControl(lvData);
}

// was selects the list of open notes with 0, that of finished notes with 1, and a new note with 2.
// The list is rebuilt afterwards because its last column and the note sign depend on the number of
// open notes.
void TfmEigenverwaltungB::notizen(int was)
{
    auto p = gewaehltesProgramm();
    if (!p)
        return;
    EVSpeichernWennGeaendert();
    if (was == 2) {
        TfmPrNotizD d(this);
        d.FuerProgramm(*p);
        d.SetSaveCaption(d.saveCaption() + QStringLiteral(" für ") + lbName->text() + QStringLiteral(" (") + fGeladen + QStringLiteral(")"));
        d.ShowData(dmNewAndGoBack);
    } else {
        TfmPrNotizB b(this, *p, was == 1 ? pnfErledigte : pnfOffene);
        b.ShowModal();
    }
    ListeAufbauen();
    SetActiveControl(lvData);
}

void TfmEigenverwaltungB::juengsteNotiz()
{
    if (fEV->fID == 0)
        return;
    // the customer's open note changed last
    TPrNotiz n;
    n.GetPB()->SetStatusFilter({4, 9});
    // The key holds record, kind of note and the highest date and time, so the read starts at the
    // note changed last. The record found is compared with customer and kind, since a customer
    // without open notes would yield a foreign one.
    n.SetKeyEigenverwaltung(fEV->fID, pnaOffen, kEvSpaetestes, TDateTime(0.99999), 0);
    n.GetPB()->Get(9);
    if (!evGefunden(n) || n.fEigenverwaltung_ID != fEV->fID || n.fPrNotiz_Art != pnaOffen)
        return;
    EVSpeichernWennGeaendert();
    TfmPrNotizD d(this);
    d.SetNotiz(n);
    d.ShowData(dmChange);
    ListeAufbauen();
    SetActiveControl(lvData);
}

void TfmEigenverwaltungB::notizNextTest()
{
    if (!gewaehltesProgramm() || fEV->fID == 0)
        return;
    // The walk of "Juengste offene Notiz": the customer's open notes, changed last first; the
    // keys of the first four, one message each.
    TPrNotiz n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyEigenverwaltung(fEV->fID, pnaOffen, kEvSpaetestes, TDateTime(0.99999), 0);
    n.GetPB()->Get(9);
    for (int i = 0; i < 4 && evGefunden(n) && n.fEigenverwaltung_ID == fEV->fID && n.fPrNotiz_Art == pnaOffen; ++i) {
        const QString schluessel = QStringLiteral("%1 / %2 / %3 %4 / %5")
                                       .arg(n.fEigenverwaltung_ID)
                                       .arg(int(n.fPrNotiz_Art))
                                       .arg(datumText(n.LAenderungsDatum()),
                                            n.LAenderungsZeit().ToDateTime().time().toString(QStringLiteral("hh:mm:ss")))
                                       .arg(n.fID);
        UiServices().MessageDlg(schluessel + QStringLiteral("\n") + n.LBetreff().trimmed(), mtInformation, mbOKOnly, 0);
        n.GetPB()->Next();
    }
}

// The rights are tested here as well as in the visibility of the button, because the action has a
// shortcut of its own. A record not stored yet has nothing to delete.
void TfmEigenverwaltungB::loeschen()
{
    if (!InternerAdmin || fEV->fID == 0)
        return;
    if (VtlMessageDlg(QStringLiteral("Wollen Sie den Eigenverwaltungsdatensatz wirklich löschen?\n(Vorsicht: es werden alle "
                                     "zugehörigen Programm-Datensätze mitgelöscht (auch die History-Datensätze)!)"),
                      mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    RunInTransaction([this] {
        if (auto ev = mitID<TEigenverwaltung>(fEV->fID))
            ev->GetPB()->Remove();
    });
    // Leaves without storing. EVSpeichernWennGeaendert would fail on the deleted record.
    KundeVerwerfen();
}

std::function<void(const TKonto& konto, QWidget* main)>& TfmEigenverwaltungB::Kontobewegungen()
{
    // A place for the function that shows account movements, set from elsewhere in the program. As
    // long as it is empty, kontobewegungen reports that the movements are not available.
    static std::function<void(const TKonto&, QWidget*)> f;
    return f;
}

// Fills match code, balances, billing customer and sales representative, or empties them for null.
// All texts are cleared first, so a part without data cannot keep that of the customer before.
void TfmEigenverwaltungB::panelZeigen(TKunde* kunde)
{
    // Both account IDs go back to 0, which offenePosten and kontobewegungen take as "no account".
    fKontoID = fRechKontoID = 0;
    fRechAddrInfos.clear();
    cxRechAddr->clear();
    cxRechAddr->setToolTip(QString());
    for (QLabel* l : {lbMatchcode, lbKontoSaldo, lbKontoSaldoWhg, lbRechName, lbRechAnschrift, lbKontoSaldoRechAdr, lbVertreterName,
                      lbVertreterAnschrift, lbVertreterProzent})
        l->clear();
    // a billing group without another billing customer is drawn inactive
    const auto rechnungAktiv = [this](bool an) {
        gbRechnungsadresse->setForegroundRole(an ? QPalette::WindowText : QPalette::PlaceholderText);
        for (QLabel* l : {lbRechName, lbRechAnschrift})
            l->setEnabled(an);
        lbKontoSaldoRechAdr->setVisible(an);
        nbRechKonto->setVisible(an);
    };
    if (!kunde) {
        rechnungAktiv(false);
        cbReIstVertragsAdresse->setChecked(false);
        for (QAction* a : {miOffenePosten, miAdresskopf})
            a->setEnabled(false);
        nbKonto->setEnabled(false);
        edHaendler->clear();
        lbHaendlerName->clear();
        lbHaendlerAnschrift->clear();
        return;
    }
    if (TBaseAdresse* a = kunde->LAdresse())
        lbMatchcode->setText(a->LMatchcode().trimmed());
    lbKontoSaldoWhg->setText(inlandWaehrungName());
    Currency saldo;
    if (TKonto* k = kunde->LKonto()) {
        fKontoID = k->fID;
        saldo = k->LLetzter_Saldo_Inl();
        lbKontoSaldo->setText(FormatCurr(QStringLiteral("#,##0.00"), saldo));
    }
    nbKonto->setEnabled(fKontoID != 0);
    miAdresskopf->setEnabled(true);
    // Open items are offered with a positive balance; movements need only an account, since a
    // settled account has them too.
    miOffenePosten->setEnabled(fKontoID != 0 && saldo > Currency());
    std::unique_ptr<TKunde> rechnung;
    // A reference to the customer itself is no separate billing customer, so the group stays
    // inactive then.
    if (kunde->fRechnung_Adresse_ID != 0 && kunde->fRechnung_Adresse_ID != kunde->fAdresse_ID)
        rechnung = kundeMitID(kunde->fRechnung_Adresse_ID);
    rechnungAktiv(rechnung != nullptr);
    if (rechnung) {
        const auto adresse = adresseVon(rechnung.get());
        TAdresse* ra = adresse.get();
        lbRechName->setText(rechnung->LKtonr().trimmed() + QLatin1Char(' ') + (ra ? ra->FirmenName().trimmed() : QString()));
        lbRechAnschrift->setText(ra ? ra->FirmenAnschrift().trimmed() : QString());
        if (TKonto* rk = rechnung->LKonto()) {
            fRechKontoID = rk->fID;
            lbKontoSaldoRechAdr->setText(FormatCurr(QStringLiteral("#,##0.00"), rk->LLetzter_Saldo()));
        }
    }
    for (const Eigenverwaltung::TRechAdrEintrag& e : Eigenverwaltung::RechnungsadresseFuer(*kunde)) {
        cxRechAddr->addItem(e.text);
        fRechAddrInfos << e.block;
    }
    const Eigenverwaltung::THaendlerInfo info = Eigenverwaltung::HaendlerInfo(*kunde);
    lbVertreterName->setText(info.name);
    lbVertreterAnschrift->setText(info.anschrift);
    lbVertreterProzent->setText(info.prozent);
}

// Shows the dealer by the reference in the record. With no dealer or a reference that leads
// nowhere, number, name and address are emptied together.
void TfmEigenverwaltungB::haendlerZeigen()
{
    auto h = fEV->fHaendler_Adresse_ID != 0 ? kundeMitID(fEV->fHaendler_Adresse_ID) : nullptr;
    const auto adresse = adresseVon(h.get());
    TAdresse* a = adresse.get();
    edHaendler->setText(h ? h->LKtonr().trimmed() : QString());
    lbHaendlerName->setText(a ? a->FirmenName().trimmed() : QString());
    lbHaendlerAnschrift->setText(a ? a->FirmenAnschrift().trimmed() : QString());
}

// Takes the typed number as dealer when the edit is left or a dealer was chosen. The display is
// then built from the record, so the number appears in its stored form.
void TfmEigenverwaltungB::haendlerVerlassen()
{
    if (fGeladen.isEmpty()) {
        edHaendler->clear();
        return;
    }
    // an unknown number clears the dealer without a message
    auto h = kundeMitNummer(edHaendler->text());
    fEV->fHaendler_Adresse_ID = h ? h->fAdresse_ID : 0;
    haendlerZeigen();
}

// Shows or hides reason and date of the lock. While anzeigen fills the controls it stops there;
// only a change by the user sets today's date or erases the data of the lock.
void TfmEigenverwaltungB::sperreGeaendert(bool an)
{
    edSperre->setVisible(an);
    edSperreDatum->setVisible(an);
    edSperreDatum->setEnabled(an);
    if (fZeigt)
        return;
    if (an) {
        edSperreDatum->setDate(QDate::currentDate());
    } else {
        // a lock taken back forgets its reason and date
        edSperre->setCurrentIndex(0);
        fEV->fSperrGrund = 0;
        fEV->SSperrDatum(TDateTime(0));
    }
}

// The account IDs come from panelZeigen. A customer without an account, or without a separate
// billing customer, has 0 there and the click does nothing.
void TfmEigenverwaltungB::offenePosten(bool rechnung)
{
    const int32_t konto = rechnung ? fRechKontoID : fKontoID;
    if (fGeladen.isEmpty() || konto == 0)
        return;
    AdresseOPBearbeiten(konto, this);
}

void TfmEigenverwaltungB::kontobewegungen(bool rechnung)
{
    const int32_t id = rechnung ? fRechKontoID : fKontoID;
    if (fGeladen.isEmpty() || id == 0)
        return;
    if (!Kontobewegungen())
        throw Exception(QStringLiteral("Die Kontobewegungen sind in dieser Version noch nicht verfügbar."));
    // The account is read again by its ID, since the window keeps the ID and not the record; an
    // account that cannot be read opens nothing.
    TKonto k;
    if (OPLiesID(k, id))
        Kontobewegungen()(k, Application().MainForm());
}

// Uses the contact person in the record as shown, even if that choice is not stored yet.
void TfmEigenverwaltungB::adresskopfKopieren()
{
    if (fGeladen.isEmpty())
        return;
    auto kunde = kundeMitNummer(fGeladen);
    if (!kunde)
        return;
    auto ap = fEV->fAnsprechpartner_ID != 0 ? mitID<TAnsprechpartner>(fEV->fAnsprechpartner_ID) : nullptr;
    QClipboard* c = QGuiApplication::clipboard();
    c->clear();
    c->setText(Eigenverwaltung::Adresskopf(*kunde, ap.get()));
}

// The edit shows the department of the contact person, or the person's name when there is no
// department; the label below has the name in each case. Without a contact person all fields are
// emptied.
void TfmEigenverwaltungB::ansprechpartnerZeigen()
{
    auto ap = fEV->fAnsprechpartner_ID != 0 ? mitID<TAnsprechpartner>(fEV->fAnsprechpartner_ID) : nullptr;
    TBaseAbteilung* abt = ap ? ap->LAbteilung() : nullptr;
    edAnsprechpartner->setText(ap ? (abt ? abt->LBezeichnung().trimmed() : ap->Bezeichnung().trimmed()) : QString());
    lbApName->setText(ap ? ap->Bezeichnung().trimmed() : QString());
    lbApTelefon->setText(ap ? ap->LTelefon().trimmed() : QString());
    lbApMobil->setText(ap ? ap->LTelefon_mobil().trimmed() : QString());
    lbApPrivat->setText(ap ? ap->LTelefon_privat().trimmed() : QString());
    lbApFax->setText(ap ? ap->LFax().trimmed() : QString());
    // e-mail links as the customer's own, each enabled only with an address
    const auto link = [](QLabel* l, const QString& mail) {
        l->setText(mail.isEmpty() ? QString() : QStringLiteral("<a href=\"mailto:%1?subject=Qxr-Hotline\">%1</a>").arg(mail.toHtmlEscaped()));
        l->setEnabled(!mail.isEmpty());
    };
    link(lbApFirmaEMail, ap ? ap->LE_Mail().trimmed() : QString());
    link(lbApPrivatEMail, ap ? ap->LE_Mail_privat().trimmed() : QString());
}

// Lets the user choose among the contacts of the customer's address, in a list placed at the edit.
// Without a customer the focus goes back to the customer edit.
void TfmEigenverwaltungB::ansprechpartnerWaehlen()
{
    auto kunde = fGeladen.isEmpty() ? nullptr : kundeMitNummer(fGeladen);
    TBaseAdresse* a = kunde ? kunde->LAdresse() : nullptr;
    if (!a) {
        SetActiveControl(edKunde);
        return;
    }
    std::unique_ptr<TFormBaseBrowse> browser(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmAnsprechpartnerB>(), nullptr, bsSelectCombo));
    auto* b = static_cast<TfmAnsprechpartnerB*>(browser.get());
    b->SetfuerAdresse(a);
    if (b->ShowModalByKeySelect(QRect(edAnsprechpartner->mapToGlobal(QPoint(0, 0)), edAnsprechpartner->size())) != mrOk)
        return;
    const auto rec = b->CreateSelectedRec();
    auto* ap = dynamic_cast<TBaseAnsprechpartner*>(rec.get());
    // A contact of another address is not taken over, so the record cannot point to a person
    // outside the customer's address.
    if (!ap || ap->fAdresse_ID != a->fID)
        return;
    fEV->fAnsprechpartner_ID = ap->fID;
    ansprechpartnerZeigen();
    SetActiveControl(meText);
}

// Creates a contact for the customer's address and enters it in the record. The contact itself is
// stored by its dialog; the reference to it is stored with the administration record.
void TfmEigenverwaltungB::ansprechpartnerNeu()
{
    auto kunde = fGeladen.isEmpty() ? nullptr : kundeMitNummer(fGeladen);
    TBaseAdresse* a = kunde ? kunde->LAdresse() : nullptr;
    if (!a)
        return;
    std::unique_ptr<TfmAnsprechpartnerD> d(TFormBaseDetail::CreateForParent<TfmAnsprechpartnerD>(this, nullptr));
    d->SetfuerAdresse(a);
    // the number of the call being taken
    d->TelefonVorgabe = lbNeueNummer->text().trimmed();
    if (d->ShowData(dmNewAndGoBack) != mrOk)
        return;
    if (TAnsprechpartner* neu = d->GetAnsprechpartner(); neu && neu->fID != 0) {
        fEV->fAnsprechpartner_ID = neu->fID;
        ansprechpartnerZeigen();
    }
}

// Shows on the button what is arranged for electronic invoices: no such contact gives "neu", a
// contact whose mail field says "NEIN" in any case gives "KEINE E-Rechnung", any other gives
// "ändern". Bold marks that a contact exists.
void TfmEigenverwaltungB::eRechnungZeigen()
{
    QFont schrift = nbERechnung->font();
    schrift.setBold(false);
    lbERechnungEmail->clear();
    auto kunde = fGeladen.isEmpty() ? nullptr : kundeMitNummer(fGeladen);
    TBaseAdresse* a = kunde ? kunde->LAdresse() : nullptr;
    if (!a) {
        nbERechnung->setText(QStringLiteral("E-Rechnung"));
        nbERechnung->setFont(schrift);
        return;
    }
    // the address's e-invoice contact: department 299, number 1
    TAnsprechpartner ap;
    ap.GetPB()->SetStatusFilter({4});
    ap.SetKeyAbteilung(a->fID, 299, 1);
    ap.GetPB()->Curr();
    if (ap.GetPB()->status() != 0) {
        nbERechnung->setText(QStringLiteral("E-Rechnung neu"));
    } else {
        const QString mail = ap.LE_Mail().trimmed();
        nbERechnung->setText(mail.toUpper() != QStringLiteral("NEIN") ? QStringLiteral("E-Rechnung ändern") : QStringLiteral("KEINE E-Rechnung"));
        schrift.setBold(true);
        lbERechnungEmail->setText(mail);
    }
    nbERechnung->setFont(schrift);
}

void TfmEigenverwaltungB::eRechnungOeffnen()
{
    auto kunde = fGeladen.isEmpty() ? nullptr : kundeMitNummer(fGeladen);
    const auto adresse = adresseVon(kunde.get());
    TAdresse* a = adresse.get();
    if (!a)
        return;
    // The dialog may create, change or remove the contact, so the button is brought up to date
    // afterwards regardless of its result.
    ERechnungAnsprechpartnerAnzeigenEx(this, *a);
    eRechnungZeigen();
}

// Opens the address dialog for the shown customer or for a new one. Pending changes are stored
// first, because the customer is loaded anew afterwards.
void TfmEigenverwaltungB::adresseBearbeiten(bool neu)
{
    EVSpeichernWennGeaendert();
    auto kunde = fGeladen.isEmpty() ? nullptr : kundeMitNummer(fGeladen);
    if (!neu && !kunde)
        return;
    std::unique_ptr<TfmAdresseD> d(TFormBaseDetail::CreateForParent<TfmAdresseD>(Application().MainForm(), nullptr));
    if (QWidget* main = Application().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    if (!neu) {
        // The dialog reads its record by key; the number of the key and the filled buffer have to
        // fit together, which MakeKeyID provides.
        int8_t k = 0;
        TBaseAdresse::MakeKeyID(k, d->keyBuffer, kunde->fAdresse_ID);
        d->keyNo = uint8_t(k);
        d->ShowData(dmChange);
        // the customer shown again as the dialog left it
        const QString nummer = fGeladen;
        // Emptying fGeladen makes KundeLaden read the same number again; otherwise it would return
        // at once and show the old address.
        fGeladen.clear();
        edKunde->setText(nummer);
        KundeLaden();
        return;
    }
    d->fKundeChecked = true;
    // A new customer is loaded into an empty window only. If a number stands in the edit, the work
    // on that customer goes on.
    if (d->ShowData(dmNewAndGoBack) != mrOk || !edKunde->text().trimmed().isEmpty())
        return;
    if (TKunde* k = d->GetKunde(); k && !k->LKtonr().trimmed().isEmpty()) {
        edKunde->setText(k->LKtonr().trimmed());
        KundeLaden();
    }
}

// Fills the folder list for the customer and the category of the selected programme. It is called
// for each change of the selection and again by ListeAufbauen, so the counter keeps runs from
// nesting.
void TfmEigenverwaltungB::pLaufwerkAktualisieren()
{
    // a refresh while one runs is skipped
    if (fAntirekursP > 0)
        return;
    ++fAntirekursP;
    const auto fertig = qScopeGuard([this] { --fAntirekursP; });
    cbPLaufwerk->clear();
    auto p = fGeladen.isEmpty() ? nullptr : gewaehltesProgramm();
    auto kunde = p ? kundeMitNummer(fGeladen) : nullptr;
    const auto adresse = adresseVon(kunde.get());
    TAdresse* a = adresse.get();
    const bool da = a != nullptr;
    cbPLaufwerk->setEnabled(da);
    nbPLaufwerk->setEnabled(da);
    if (!da)
        return;
    cbPLaufwerk->addItems(fPLauf->GetListeFuer({fGeladen, a->FirmenName().trimmed()}, p->fKategorie));
    // The last entry is preselected. With an empty list the index is -1, which is no selection,
    // and pLaufwerkOeffnen does nothing on the empty text.
    cbPLaufwerk->setCurrentIndex(cbPLaufwerk->count() - 1);
}

// The folder is asked for with the same customer data and category as the list, so that the chosen
// entry leads to the same place. The list is refreshed afterwards.
void TfmEigenverwaltungB::pLaufwerkOeffnen()
{
    auto p = fGeladen.isEmpty() ? nullptr : gewaehltesProgramm();
    auto kunde = p ? kundeMitNummer(fGeladen) : nullptr;
    const auto adresse = adresseVon(kunde.get());
    TAdresse* a = adresse.get();
    if (!a || cbPLaufwerk->currentText().isEmpty())
        return;
    const QString ordner = fPLauf->GetDirFuer({fGeladen, a->FirmenName().trimmed()}, p->fKategorie, cbPLaufwerk->currentText());
    DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {ordner}, QString());
    pLaufwerkAktualisieren();
}

bool TfmEigenverwaltungB::BelegArchivAktiv() const
{
    // Without the settings file there is no manager; with it the configuration can still switch
    // the archive off. The document functions ask this first.
    return fArchivMgr && fArchivMgr->Config().Aktiv();
}

void TfmEigenverwaltungB::belegarchivZeigen()
{
    // the record and its customer are all the documents are found by
    auto* kopie = static_cast<TEigenverwaltung*>(dsEV->GetDataRec());
    // Only the two IDs are copied into the data source's record. The rest of the shown record,
    // with its pending changes, has no effect on the archive button.
    kopie->fID = fEV->fID;
    kopie->fKunde_ID = fEV->fKunde_ID;
    // a record not stored yet has no documents of its own
    dsEV->SetInsertAtSave(fGeladen.isEmpty() || fEV->fID == 0);
    dsEV->Refresh();
}

void TfmEigenverwaltungB::belegSucheBeenden()
{
    // a search still running is dropped: its answer or error no longer reaches the window
    if (fSuche)
        fSuche->requestInterruption();
    // The running thread is only asked to stop and may still answer. Its callbacks compare the
    // sender with fSuche, and that comparison fails from here on.
    fSuche = nullptr;
}

// Starts the search for the customer's documents and returns at once; the images and the button
// follow when the answer comes. An unset fBelege means "not known yet or failed", an empty list
// means "searched, none".
void TfmEigenverwaltungB::belegSucheStarten()
{
    belegSucheBeenden();
    fBelege.reset();
    nbDokumente->hide();
    lbDSGVO->hide();
    const bool aktiv = BelegArchivAktiv();
    imBelegFehler->setToolTip(aktiv ? QString() : QStringLiteral("Archiv nicht aktiv."));
    imBelegFehler->setVisible(!aktiv);
    imBelegWarten->hide();
    if (!aktiv || fGeladen.isEmpty()) {
        // Without archive or customer the answer is known to be empty. belegMarken then hides
        // button and label and does not rebuild the list, which the caller does itself.
        fBelege.emplace();
        belegMarken(false);
        return;
    }
    imBelegWarten->show();
    const auto fehler = [this](const QString& text) {
        imBelegFehler->setToolTip(text);
        imBelegFehler->show();
        imBelegWarten->hide();
    };
    try {
        TBelegSucheEVThread* t = fArchivMgr->BelegSucheEVThread(fGeladen, QString(), QString());
        // the archive outlives the window while a search of it still runs
        QObject::connect(t, &QObject::destroyed, [keep = fArchivMgr] { });
        // Both callbacks are set before the thread starts, so no answer can be missed. An answer
        // of an older search is dropped, otherwise documents of the customer before would be
        // marked for this one.
        t->OnFinished = [this](TBelegSucheEVThread* sender) {
            if (sender != fSuche)
                return;
            fSuche = nullptr;
            fBelege = std::move(sender->FBelege);
            imBelegWarten->hide();
            imBelegFehler->hide();
            belegMarken(true);
        };
        // fehler is captured by value, because it is a local object that is gone when the error
        // arrives.
        t->OnError = [this, fehler](TBelegSucheEVThread* sender, const Exception& e) {
            if (sender != fSuche)
                return;
            fSuche = nullptr;
            fehler(e.Message());
        };
        fSuche = t;
        t->start();
    } catch (Exception& e) {
        fSuche = nullptr;
        fehler(e.Message());
        Application().HandleException(this, e);
    }
}

// Tells whether a document of this programme category was found. While the search runs or after it
// failed the answer is no, and the rows have no image.
bool TfmEigenverwaltungB::belegFuerKategorie(int kategorie) const
{
    if (!fBelege)
        return false;
    for (const TArchivistaBelegPtr& b : *fBelege)
        if (TArchivistaMgr::DokSubTyp2ToTKategorie(b->EVDokSubTyp2Int()) == kategorie)
            return true;
    return false;
}

// Brings document button and label in line with the result. The button is hidden without an
// archive, a customer or an answer, and shown but disabled when the search found nothing.
// neuAufbauen asks for the list to be built again for its images.
void TfmEigenverwaltungB::belegMarken(bool neuAufbauen)
{
    lbDSGVO->hide();
    if (!fBelege || fGeladen.isEmpty() || !BelegArchivAktiv()) {
        nbDokumente->hide();
    } else {
        nbDokumente->show();
        nbDokumente->setEnabled(!fBelege->empty());
        for (const TArchivistaBelegPtr& b : *fBelege)
            if (b->EVDokSubTyp1Int() == 8 && b->EVDokSubTyp2Int() == 9)
                lbDSGVO->show();
    }
    // while a customer is being shown its list is built anyway
    if (neuAufbauen && !fZeigt)
        ListeAufbauen();
}

// Gives the category of the row whose document image lies under the position, or -1. A row without
// an image gives -1 too.
int TfmEigenverwaltungB::belegBildKategorie(const QPoint& pos) const
{
    QTreeWidgetItem* z = lvData->itemAt(pos);
    if (!z || z->icon(0).isNull())
        return -1;
    const int links = lvData->header()->sectionViewportPosition(0);
    // With an icon width of 16 and the column starting at 0, positions 0 to 24 count as the image.
    // The column position is asked from the header, so the test holds when the list is scrolled
    // sideways.
    const int breite = lvData->iconSize().isValid() ? lvData->iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    // the image and its margins at the left of the first column
    if (pos.x() < links || pos.x() > links + breite + 8)
        return -1;
    return z->data(0, kEvKatRolle).toInt();
}

// Opens the document list of the customer below the given control. The manager has to be set
// before the search is started, since the window searches through it.
void TfmEigenverwaltungB::dokumenteZeigen(int kategorie, QWidget* unter)
{
    if (!BelegArchivAktiv()) {
        UiServices().MessageDlg(QStringLiteral("Archiv nicht aktiv."), mtInformation, mbOKOnly, 0);
        return;
    }
    if (fGeladen.isEmpty())
        return;
    std::unique_ptr<TfmBADokumentenB> d(TFormBase::CreateForm<TfmBADokumentenB>());
    if (unter)
        d->move(unter->mapToGlobal(QPoint(0, unter->height())));
    d->SetManager(fArchivMgr.get());
    // the programme's category; -1 gives no sub-type, so every document of the customer
    d->BelegeSuchen(fGeladen, kategorie, 0);
    d->ShowModal();
}

// Adapts shortcuts and commands of the programme list to the focus. Plain keys such as Insert,
// Enter, H or N would catch normal typing in the edits, so they are taken away when the list loses
// the focus.
void TfmEigenverwaltungB::programmTasten(bool listeHatFokus)
{
    // while the programme list has the focus the plain keys work as well
    const auto tasten = [listeHatFokus](QAction* a, std::initializer_list<QKeySequence> einfach, const QKeySequence& sonst) {
        // setShortcuts replaces the whole set. The key with modifiers is therefore added each time
        // and works in both states.
        QList<QKeySequence> k;
        if (listeHatFokus)
            k = QList<QKeySequence>(einfach);
        k << sonst;
        a->setShortcuts(k);
    };
    tasten(miProgNeu, {QKeySequence(Qt::Key_Insert)}, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    tasten(miProgAendern, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, QKeySequence(Qt::CTRL | Qt::Key_Return));
    tasten(miProgHistory, {QKeySequence(Qt::Key_H)}, QKeySequence(Qt::CTRL | Qt::Key_H));
    tasten(miNeueNotiz, {QKeySequence(Qt::Key_N)}, QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_N));
    // the commands on the selected programme are the list's: offered while it has the focus,
    // enabled with a selected programme; the change button (which never takes the focus) as well
    const bool gewaehlt = listeHatFokus && !fGeladen.isEmpty() && lvData->currentItem() != nullptr;
    // Without the focus the commands vanish from the context menu; with it they are shown, but
    // enabled only for a selected programme of a loaded customer.
    for (QAction* a : {miProgAendern, miProgHistory, miZuordnen, miOffeneNotizen, miErledigteNotizen, miNeueNotiz}) {
        a->setEnabled(gewaehlt);
        a->setVisible(listeHatFokus);
    }
    nbAendern->setEnabled(gewaehlt);
}
