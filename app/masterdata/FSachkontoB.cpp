/*
 * Shows the ledger accounts of the client database as a list and offers account-related commands
 * in its context menu. Cells that hold only IDs are turned into short texts by a free function,
 * which the list's text callback calls for each such column. Most commands take the same path:
 * they fetch the account behind the selected row, quit silently if there is none, ask or obtain a
 * date where needed, and then do the work. Some of that work is delegated to replaceable callbacks
 * held in static functions, so those commands report themselves as unavailable until a callback
 * has been assigned.
 */
#include "app/masterdata/FSachkontoB.h"
#include "base/values/SysFormat.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FDatum.h"
#include "app/masterdata/Kontoselector.h"
#include "app/masterdata/SachkontoOPWerkzeuge.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

// Returns the display text for one column, counted from 0 as in the list. Columns 0 and 2 fall to
// the default and give an empty string, so the caller must not use this function for them. An ID
// of -1 means no reference and is tested before the linked record is consulted.
QString SachkontoSpalte(const TSachkonto& s, int spalte)
{
    // Columns 3 to 6 depend on this flag: an account without a tax type, or with the type maKeine,
    // leaves them all blank even if a rate or delivery type is still stored.
    const bool steuerbar = s.fMwst_Art_ID != -1 && s.LMwst_Art_Nr() != maKeine;
    switch (spalte) {
    case 1: return s.fArt_ID == -1 ? QString() : s.LArt_Nr() == saAufwand ? QStringLiteral("G") : QStringLiteral("B");
    case 3: return !steuerbar ? QString() : s.LMwst_Art_Nr() == maVorsteuer ? QStringLiteral("V") : QStringLiteral("U");
    case 4:
        if (auto p = steuerbar ? StammRecordZuID(TBaseMwstProzent::StaticClass(), s.fMwst_Prozent_ID) : nullptr)
            return BetragAnzeige(Currency(static_cast<TBaseMwstProzent*>(p.get())->fProzentsatz));
        return QString();
    case 5:
        if (auto l = steuerbar ? StammRecordZuID(TBaseLieferart::StaticClass(), s.fLieferart_ID) : nullptr) {
            auto* la = static_cast<TBaseLieferart*>(l.get());
            // The sub-code is appended only when it is not zero: code "12" with sub-code 3 shows
            // "12/3", with sub-code 0 just "12".
            return la->fSubCode ? la->LCode().trimmed() + u'/' + QString::number(la->fSubCode) : la->LCode().trimmed();
        }
        return QString();
    // The stored flag is negative, so a set flag shows "Nein" and an unset one leaves the cell
    // blank.
    case 6: return steuerbar && bool(s.fNichtVstAbzugsberch) ? QStringLiteral("Nein") : QString();
    case 7: {
        // Without a cost accounting reference k becomes 0 and the linked record is not asked for
        // its number.
        const int k = s.fKostenrechnung_ID == -1 ? 0 : int(s.LKostenrechnung_Nr());
        return k == kkKostenstellen ? QStringLiteral("K") : k == kkKostentraeger ? QStringLiteral("T") : k == kkKstUndKtr ? QStringLiteral("B") : QString();
    }
    default: return QString();
    }
}

// The function-local static is created on first call and returned by reference, so an assignment
// through this function changes what later calls see.
TFormClass& TfmSachkontoB::DetailKlasse()
{
    static TFormClass klasse;
    return klasse;
}

// Starts as an empty std::function. Calling an empty one throws, which is why the menu handler
// tests it first.
std::function<void(TKonto&, TfmSachkontoB*)>& TfmSachkontoB::Kontobewegungen()
{
    static std::function<void(TKonto&, TfmSachkontoB*)> hook;
    return hook;
}

std::function<void(TKonto&, TfmSachkontoB*)>& TfmSachkontoB::OPZusammenfuehren()
{
    static std::function<void(TKonto&, TfmSachkontoB*)> hook;
    return hook;
}

// The callback fills the date passed by reference and returns false to call the command off.
std::function<bool(TDateTime&)>& TfmSachkontoB::OPNummernDatum()
{
    static std::function<bool(TDateTime&)> hook;
    return hook;
}

std::function<QString(QWidget*)>& TfmSachkontoB::NeuQuick()
{
    static std::function<QString(QWidget*)> neu;
    return neu;
}

// Renames columns in stored layouts after the base class has done its own initialisation. Both
// states are handled, and either may be null. A renamed column no longer matches the old name, so
// running this again changes nothing.
void TfmSachkontoB::InitFormState()
{
    TFormBaseGeloeschtB::InitFormState();
    // Stored layouts from when the account named its VAT-return detail show its delivery type.
    for (TFormState* zustand : {FormState(), FamilyFormState()}) {
        if (!zustand)
            continue;
        TMkCListViewInfos& listen = zustand->GetListViewInfos();
        // The column is taken by reference; with a copy the new names would be lost.
        for (int i = 0; i < listen.Count(); ++i)
            for (TMkCListViewColumn& spalte : listen.GetItem(i).GetColumns()) {
                // Property name and caption are replaced together, so the heading fits the data
                // shown. The comparison ignores case: "uva_detail.code" is converted too.
                if (spalte.PropName.compare(QStringLiteral("UVA_Detail.Code"), Qt::CaseInsensitive) == 0) {
                    spalte.PropName = QStringLiteral("Lieferart.Code");
                    spalte.Caption = QStringLiteral("Lieferart");
                } else if (spalte.PropName.compare(QStringLiteral("UVA_Detail.Bezeichnung"), Qt::CaseInsensitive) == 0) {
                    spalte.PropName = QStringLiteral("Lieferart.Bezeichnung");
                    spalte.Caption = QStringLiteral("Lieferart Bezeichnung");
                }
            }
    }
}

TfmSachkontoB::TfmSachkontoB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmSachkontoB"));
    setWindowTitle(QStringLiteral("Sachkonten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkonto::StaticClass());
    lvData->AddColumn(QStringLiteral("Konto"), 90, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 40, taLeftJustify, QStringLiteral("Art_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 240, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Mwst-Art"), 60, taLeftJustify, QStringLiteral("Mwst_Art_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Mwst-%"), 60, taRightJustify, QStringLiteral("Mwst_Prozent_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Lieferart"), 70, taLeftJustify, QStringLiteral("Lieferart_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("VST-Abz."), 60, taLeftJustify, QStringLiteral("NichtVstAbzugsberch"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Kore"), 40, taLeftJustify, QStringLiteral("Kostenrechnung_ID"), dsDataSource);
    // Replaces the text only for columns that need translating; account number and name keep the
    // text they came with.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col == 0 || col == 2)
            return;
        text = SachkontoSpalte(*static_cast<TSachkonto*>(static_cast<TRecord*>(instance)), col);
    });
    lvData->Loaded();
    lvData->setIndentation(0);
    BelegarchivBrowse(this);
    // After the deleted-flag filtering, optionally only accounts that take a hand-kept opening balance.
    fiStandard->onFilter = [this, geloescht = fiStandard->onFilter](TObject* sender, TObject* instance, bool& displayIf) {
        geloescht(sender, instance, displayIf);
        // A row the first filter rejected stays rejected; the account is looked up only for rows
        // still shown and only while the restriction is on.
        if (!displayIf || !fNurEBVortragKonten)
            return;
        auto* s = dynamic_cast<TSachkonto*>(instance);
        TKonto* k = s ? s->LKontoWoPB() : nullptr;
        // A record of another type, or one without a linked account, is hidden while the
        // restriction is on.
        displayIf = k && k->LEBHaendisch_Erlaubt();
    };
    pmCommand->addSeparator();
    // Creates one action, adds it to both the window and the context menu, and wires it to a
    // member function. Adding it to the window lets its shortcut work while the menu is closed.
    auto befehl = [this](const char* name, const QString& text, void (TfmSachkontoB::*was)(), std::function<bool()> erlaubt) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        addAction(a);
        pmCommand->addAction(a);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, was, erlaubt] {
            // The permission is tested again on triggering, because visibility and enabled state
            // are only refreshed when the menu opens. Guard wraps the call of the handler.
            if (erlaubt())
                TApplication::Instance().Guard(this, [this, was] { (this->*was)(); });
        });
        return a;
    };
    // True only if a row is selected, it has an account, and the record has open-item management
    // switched on. It is evaluated at each call, so it follows the selection.
    auto mitOP = [this] {
        TKonto* k = ValidSelection() ? static_cast<TSachkonto*>(GetDataRec())->LKontoWoPB() : nullptr;
        return k && static_cast<TSachkonto*>(GetDataRec())->fOP_Verwaltung;
    };
    miOPZusammenfuehren = befehl("miOPZusammenfuehren", QStringLiteral("&OP-Zusammenführen"), &TfmSachkontoB::miOPZusammenfuehrenClick,
                                 [] { return true; });
    miOPZusammenfuehren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    miVerwaisteOP = befehl("miVerwaisteOP", QStringLiteral("verwaiste OP löschen"), &TfmSachkontoB::miVerwaisteOPClick, mitOP);
    miOPZusRueckgaengig = befehl("miOPZusRueckgaengig", QStringLiteral("OP-Zusammenführung rückgängig..."),
                                 &TfmSachkontoB::miOPZusRueckgaengigClick, [] { return true; });
    // An internal repair: only the program's internal administrator mode offers it.
    miGleicherBetrag = befehl("miGleicherBetrag", QStringLiteral("Gleicher betrag löschen (intern)"), &TfmSachkontoB::miGleicherBetragClick,
                              [] { return InternerAdmin; });
    miKontobewegungen = befehl("miKontobewegungen", QStringLiteral("Kontobewegungen..."), &TfmSachkontoB::miKontobewegungenClick,
                               [] { return true; });
    miKontobewegungen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    miWortsuche = befehl("miWortsuche", QStringLiteral("&Wortsuche"), &TfmSachkontoB::miWortsucheClick, [] { return true; });
    miWortsuche->setShortcut(QKeySequence(Qt::ALT | Qt::Key_W));
    miOPNummern = befehl("miOPNummern", QStringLiteral("OP Nummern laut Belegnummer (intern)"), &TfmSachkontoB::miOPNummernClick,
                         [] { return InternerAdmin; });
    // Runs each time the menu is about to open, since both the selection and the administrator
    // mode may have changed since the last time.
    connect(pmCommand, &QMenu::aboutToShow, this, [this, mitOP] {
        miGleicherBetrag->setVisible(InternerAdmin);
        miOPNummern->setVisible(InternerAdmin);
        miOPNummern->setEnabled(InternerAdmin);
        const bool op = mitOP();
        miVerwaisteOP->setVisible(op);
        miVerwaisteOP->setEnabled(op);
    });
    resize(460, 380);
}

// Setting the same value again returns early and so avoids reloading the list.
void TfmSachkontoB::SetNurEBVortragKonten(bool value)
{
    if (fNurEBVortragKonten == value)
        return;
    fNurEBVortragKonten = value;
    RefreshData();
}

// Common entry check of the account commands: returns null when nothing is selected, no account is
// linked, or the account's ID is 0. Callers must test the result before using it.
TKonto* TfmSachkontoB::gewaehltesKonto()
{
    if (!ValidSelection())
        return nullptr;
    TKonto* k = static_cast<TSachkonto*>(GetDataRec())->LKontoWoPB();
    return k && k->fID != 0 ? k : nullptr;
}

void TfmSachkontoB::miVerwaisteOPClick()
{
    TKonto* k = gewaehltesKonto();
    if (!k || !QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Verwaiste OP von ") + k->LKtonr().trimmed() + QStringLiteral(" löschen?")))
        return;
    // The outcome picks one of three messages; anything other than the two named results is
    // reported as deleted.
    const TVerwaisteOP ergebnis = VerwaisteOPLoeschen(k->fID);
    const QString text = ergebnis == TVerwaisteOP::keine            ? QStringLiteral("Keine verwaisten OP vorhanden.")
                         : ergebnis == TVerwaisteOP::summeNichtNull ? QStringLiteral("Summe aller verwaisten OP muss 0,00 sein!")
                                                                    : QStringLiteral("Verwaisten OP wurden gelöscht.");
    UiServices().MessageDlg(text, mtInformation, mbOKOnly, 0);
}

void TfmSachkontoB::miOPZusRueckgaengigClick()
{
    TKonto* k = gewaehltesKonto();
    if (!k)
        return;
    bool ok = false;
    const QDate ab = TfmDatum::DatumAbfragen(QStringLiteral("Von Datum"), UiServices().Now().date(), ok);
    // Cancelling the date prompt or giving an invalid date ends the command before the wait
    // display starts.
    if (!ok || !ab.isValid())
        return;
    WaitStart();
    try {
        WaitInit(0, 0, QStringLiteral("OP-Zusammenführung rückgängig"));
        OPZusammenfuehrungRueckgaengig(k->fID, TDateTime::FromDate(ab));
    } catch (...) {
        // WaitStop must run on the error path as well, otherwise the wait display would stay up;
        // the exception is then passed on to the caller.
        WaitStop();
        throw;
    }
    WaitStop();
}

void TfmSachkontoB::miKontobewegungenClick()
{
    TKonto* k = gewaehltesKonto();
    if (!k)
        return;
    if (!Kontobewegungen())
        return NichtVerfuegbar(QStringLiteral("Kontobewegungen"));
    Kontobewegungen()(*k, this);
}

void TfmSachkontoB::miOPZusammenfuehrenClick()
{
    TKonto* k = gewaehltesKonto();
    if (!k)
        return;
    if (!OPZusammenfuehren())
        return NichtVerfuegbar(QStringLiteral("OP-Zusammenführen"));
    OPZusammenfuehren()(*k, this);
}

// Works without a selected row. The search box supplies both the initial text and the screen
// position; if it does not exist, the text is empty and the list's rectangle is used.
void TfmSachkontoB::miWortsucheClick()
{
    // Search words are kept in upper case.
    const QString text = edFind ? edFind->text().trimmed().toUpper() : QString();
    const QWidget* bei = edFind ? static_cast<QWidget*>(edFind) : lvData;
    auto e = TKontoselector::Wortsuche(kaSachkonto, text, QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size()));
    if (!e)
        return;
    int8_t kn = 0;
    TKeyBuffer kk {};
    // Fills in the index number and the key for the chosen account number. The list is switched to
    // that index before being aligned, because the key belongs to it.
    TBaseSachkonto::MakeKeyKontonummer(kn, kk, e->LKtonr());
    SetIndex(kn);
    lvData->AlignList(kn, kk);
}

void TfmSachkontoB::miGleicherBetragClick()
{
    TKonto* k = gewaehltesKonto();
    if (!k)
        return;
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Offene Posten von ") + k->LKtonr().trimmed()
                                        + QStringLiteral(" mit gleichem Betrag gegeneinander ausgleichen?")))
        return;
    WaitStart();
    try {
        WaitInit(0, 0, QStringLiteral("Gleicher Betrag"));
        // The callback passes the running number to the wait display while the work goes on.
        GleicherBetragLoeschen(k->fID, [](int32_t nr) { WaitInfoLazy(nr, QStringLiteral("Gleicher Betrag")); });
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
}

void TfmSachkontoB::miOPNummernClick()
{
    TKonto* k = gewaehltesKonto();
    if (!k)
        return;
    if (!OPNummernDatum())
        return NichtVerfuegbar(QStringLiteral("OP Nummern laut Belegnummer"));
    // The date is obtained before WaitStart, so a cancelled prompt leaves no wait display to
    // close.
    TDateTime ab;
    if (!OPNummernDatum()(ab))
        return;
    WaitStart();
    try {
        WaitInit(0, 0, QStringLiteral("OP Nummern laut Belegnummer"));
        OPNummernLautBelegnummer(k->fID, ab, [](int32_t nr) { WaitInfoLazy(nr, QStringLiteral("OP Nummern laut Belegnummer")); });
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
}

// Opens the detail form through the base class only if DetailVorhanden agrees; otherwise the
// caller gets the same result as after a cancel.
int TfmSachkontoB::ShowDetail(TDetailMode mode)
{
    return DetailVorhanden(this, QStringLiteral("Sachkonto")) ? TFormBaseGeloeschtB::ShowDetail(mode) : int(mrCancel);
}
