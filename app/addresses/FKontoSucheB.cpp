/*
 * Lists search rows (TKontosuche) in one of four key orders, narrows them by account kind, contra
 * accounts, area and a caller's test, and fills the extra columns from the account, address and
 * currency records. Typed text passes through KontoSucheSchluessel, which shortens it until a row
 * fits and returns the key the list is aligned to. The kind set by InitForKontoart, 255 meaning
 * unrestricted, steers order, key range, filter, quick creation and detail form. New, change and
 * model first file the open detail form, then settle the kind, then run the base action.
 * KontoSucheAuswaehlen wraps it all as a modal picker that returns an account number.
 */
#include "app/addresses/FKontoSucheB.h"

#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"

#include "app/addresses/AdresseRollen.h"
#include "app/addresses/BelegarchivRelationHelper.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FBelegrelationB.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/PropCollector.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/values/SysFormat.h"

#include <cstring>

#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <climits>

namespace {

// The lengths are compared first, so memcmp only reads bytes both keys use; whatever lies behind
// len does not count.
bool gleich(const TKeyBuffer& a, const TKeyBuffer& b) { return a.len == b.len && std::memcmp(a.key, b.key, a.len) == 0; }

// The start key with empty text and zeros in the order keyNo, taken where no row fits the searched
// text.
TKeyBuffer niedrigsterSchluessel(int8_t keyNo, int art)
{
    int8_t k = 0;
    TKeyBuffer key {};
    switch (keyNo) {
    case 1:
        TBaseKontosuche::MakeKeyAlle(k, key, QString(), 0, QString(), 0);
        break;
    case 2:
        // The kind leads this key. Unrestricted, INT8_MIN stands in for 255 so that the key sorts
        // before the kinds 0, 1 and 2; with art 1 the key starts at the vendors.
        TBaseKontosuche::MakeKeyNach_Kontoart(k, key, int8_t(art == 255 ? INT8_MIN : art), QString(), 0, QString(), 0);
        break;
    case 3:
        TBaseKontosuche::MakeKeyPersonenkonten(k, key, QString(), 0, 0, QString(), 0);
        break;
    default:
        TBaseKontosuche::MakeKeyKtonr(k, key, QString(), false);
        break;
    }
    return key;
}

// The key a text starts at in the order keyNo.
TKeyBuffer suchSchluessel(int8_t keyNo, int art, const QString& text)
{
    int8_t k = 0;
    TKeyBuffer key {};
    switch (keyNo) {
    case 1:
        TBaseKontosuche::MakeKeyAlle(k, key, text, 0, QString(), 0);
        break;
    case 2:
        if (art != 255) {
            TBaseKontosuche::MakeKeyNach_Kontoart(k, key, int8_t(art), text, 0, QString(), 0);
        } else {
            // Unrestricted: the first row of the text in search-word order names the kind.
            TKontosuche r;
            r.GetPB()->SetStatusFilter({9});
            // Order 1 is not grouped by kind, so its first row from the text on may be of any
            // kind; ExtractToKeyBuffer(2) then rebuilds that row's key in the order by kind. If
            // there is no such row, the lowest key of order 2 is used.
            r.SetKeyAlle(text, 0, QString(), 0);
            r.GetPB()->Get(9);
            key = r.GetPB()->status() == 0 ? r.ExtractToKeyBuffer(2) : niedrigsterSchluessel(2, 255);
        }
        break;
    case 3:
        TBaseKontosuche::MakeKeyPersonenkonten(k, key, text, 0, 0, QString(), 0);
        break;
    case 4:
        TBaseKontosuche::MakeKeyKtonr(k, key, text, true);
        break;
    default:
        // Orders other than 1 to 4 end here, while niedrigsterSchluessel answers them with the
        // account number key.
        throw Exception(QStringLiteral("Falsche Sortierung!"));
    }
    return key;
}

// The record that keeps an account's archive documents: a ledger account its own, a customer or
// vendor its address.
std::unique_ptr<TRecord> archivRecord(TKontosuche* s, TKonto* k)
{
    // Kind 2 is a ledger account, 0 a customer; whatever remains is read as a vendor.
    return s->fKontoart == 2 ? StammRecordZuID(TBaseSachkonto::StaticClass(), k->fSachkonto_ID)
                             : StammRecordZuID(TBaseAdresse::StaticClass(), s->fKontoart == 0 ? k->fKunde_Adresse_ID : k->fLieferant_Adresse_ID);
}

} // namespace

// Finds the row for a typed text and shortens text in place to the part that was found, so callers
// can show what was accepted. With a row MEIER, the text MEIX first meets a later word, is cut to
// MEI, and the second pass returns the key of MEIER. The loop ends at the latest with the empty
// text, which every word starts with.
TKeyBuffer KontoSucheSchluessel(int8_t keyNo, int art, QString& text)
{
    for (;;) {
        const TKeyBuffer start = suchSchluessel(keyNo, art, text);
        TKontosuche r;
        r.GetPB()->SetStatusFilter({9});
        r.GetPB()->SetKeyNo(keyNo);
        r.GetPB()->keyBuffer() = start;
        r.GetPB()->Get(9);
        // With a fixed kind the next row can already belong to the following one: for customers
        // (0), a text behind the last customer lands on a vendor (1). That counts as no hit, and
        // the text is emptied at once instead of being cut letter by letter.
        const bool ausserhalb = keyNo == 2 && art != 255 && r.GetPB()->status() == 0 && int(r.fKontoart) != art;
        if (r.GetPB()->status() != 0 || ausserhalb) {
            text.clear();
            return niedrigsterSchluessel(keyNo, art);
        }
        // Order 4 compares the account number, the others the search word; both sides are in upper
        // case, so the case typed does not matter.
        const QString wort = (keyNo == 4 ? r.LKtonr() : r.LMatchcode()).trimmed().toUpper();
        if (wort.startsWith(text.toUpper()))
            return r.ExtractToKeyBuffer(uint8_t(keyNo));
        // Searched again with the shorter text, so that a rejected key leaves the list where it
        // was instead of on the next word that merely shares the shorter text.
        text.chop(1);
    }
}

// Every entry of liste must end in a comma, the last one too, as gegenkonten builds it; the comma
// before the first entry is added here. "1000,2000," becomes ",1000,2000,", in which ",2000," is
// found.
bool KontoInListe(const QString& ktonr, const QString& liste)
{
    // Whole entries only: "000" must not match the "000" inside "1000,".
    return (u',' + liste).contains(u',' + ktonr.trimmed() + u',');
}

// One slot shared by all search forms, returned by reference so that a quick-creation dialog can
// be assigned to it. The function gets true for a customer and returns the new account number;
// empty text means there is nothing to show. While the slot is empty, miNeuQuickClick throws.
std::function<QString(bool kunde, QWidget* bei)>& TfmKontoSucheB::NeuQuick()
{
    static std::function<QString(bool, QWidget*)> f;
    return f;
}

TfmKontoSucheB::TfmKontoSucheB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmKontoSucheB"));
    setWindowTitle(QStringLiteral("SuchBegriffe"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKontosuche::StaticClass());
    lvData->AddColumn(QStringLiteral("Suchbegriff"), 160, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nummer"), 90, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    // From here on the columns name Ktonr only as their field; onGetText below replaces the text
    // of columns 2 to 5 with that of kontoText.
    lvData->AddColumn(QStringLiteral("T"), 20, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("KontoText"), 200, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral(" "), 170, taRightJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral(" "), 80, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        if (col >= 2)
            text = kontoText(static_cast<TRecord*>(instance), col);
    });
    lvData->Loaded();
    lvData->ShowHint = true;
    lvData->onGetHintText = [this](QObject*, TRecord* rec, int col, QString& text) {
        if (col == 3)
            text = kontoHinweis(rec);
        // The balance hint appears whichever detail is chosen: the balance, the currency name and
        // LSaldo_Inl in brackets, such as "1500 USD (1400)".
        if (col != 4)
            return;
        auto* s = dynamic_cast<TKontosuche*>(rec);
        TKonto* k = s ? s->LKontoWoPB() : nullptr;
        if (!k)
            return;
        text = FormatText(QStringLiteral("%g %s (%g)"),
                          {Extended(k->LSaldo().ToDouble()), waehrungsName(k), Extended(k->LSaldo_Inl().ToDouble())});
    };
    lvData->setRootIsDecorated(false);
    lvData->setIndentation(0);
    lvData->installEventFilter(this);
    // Key presses arrive at the list itself, mouse presses at its viewport, so eventFilter has to
    // watch both.
    lvData->viewport()->installEventFilter(this);

    // The search word above the list, the detail choice below it.
    auto* oben = new QWidget(pnData);
    auto* ol = new QHBoxLayout(oben);
    ol->setContentsMargins(0, 0, 0, 0);
    auto* lb = new QLabel(QStringLiteral("Suchbegriff:"), oben);
    edSuchWort = new QLineEdit(oben);
    edSuchWort->setObjectName(QStringLiteral("edSuchWort"));
    QFont fett = edSuchWort->font();
    fett.setBold(true);
    edSuchWort->setFont(fett);
    lb->setBuddy(edSuchWort);
    edSuchWort->installEventFilter(this);
    // textEdited is sent for user input only, so the setText inside does not call this handler
    // again. setText moves the cursor to the end, hence the saved position: a letter typed in the
    // middle would otherwise throw the user out of place.
    connect(edSuchWort, &QLineEdit::textEdited, edSuchWort, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = edSuchWort->cursorPosition();
            edSuchWort->setText(t.toUpper());
            edSuchWort->setCursorPosition(pos);
        }
    });
    ol->addWidget(lb);
    ol->addWidget(edSuchWort, 1);
    auto* unten = new QWidget(pnData);
    auto* ul = new QHBoxLayout(unten);
    ul->setContentsMargins(0, 0, 0, 0);
    rbKeine = new QRadioButton(QStringLiteral("&Keine Details"), unten);
    rbKeine->setObjectName(QStringLiteral("rbKeine"));
    // Checked before the handlers are connected, so that the preset does not update a list still
    // being built.
    rbKeine->setChecked(true);
    rbSaldo = new QRadioButton(QStringLiteral("&Salden"), unten);
    rbSaldo->setObjectName(QStringLiteral("rbSaldo"));
    rbAdresse = new QRadioButton(QStringLiteral("&Adressen"), unten);
    rbAdresse->setObjectName(QStringLiteral("rbAdresse"));
    for (QRadioButton* r : {rbKeine, rbSaldo, rbAdresse}) {
        ul->addWidget(r);
        // A change of choice sends toggled twice, from the button switched off and from the one
        // switched on; only the latter acts, so the list is updated once.
        connect(r, &QRadioButton::toggled, this, [this, r](bool an) {
            if (!an)
                return;
            auto* kopf = lvData->headerItem();
            kopf->setText(4, r == rbSaldo ? QStringLiteral("Saldo") : r == rbAdresse ? QStringLiteral("Adresse") : QStringLiteral(" "));
            kopf->setText(5, r == rbSaldo ? QStringLiteral("Währung") : QStringLiteral(" "));
            if (r != rbKeine)
                kopf->setTextAlignment(4, (r == rbSaldo ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            // Restoring the choice from the profile fills the list only once, afterwards.
            if (fLoadCount == 0)
                lvData->UpdateList();
        });
    }
    ul->addStretch(1);
    if (auto* dl = qobject_cast<QVBoxLayout*>(pnData->layout())) {
        dl->insertWidget(0, oben);
        dl->addWidget(unten);
    }
    pnEingabekontrols->setVisible(false);
    if (nbLoeschen) {
        nbLoeschen->setVisible(false);
        nbLoeschen->setEnabled(false);
    }
    miNeuQuick = new QAction(QStringLiteral("Lieferant: Neu &Quick..."), this);
    miNeuQuick->setObjectName(QStringLiteral("miNeuQuick"));
    miNeuQuick->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    miNeuQuick->setShortcutContext(Qt::WindowShortcut);
    // Added to the form as well as to the menu, so that the shortcut works while the menu is
    // closed.
    addAction(miNeuQuick);
    pmCommand->addAction(miNeuQuick);
    connect(miNeuQuick, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { miNeuQuickClick(); }); });

    miBeleganzeigeLinie = new QAction(this);
    miBeleganzeigeLinie->setSeparator(true);
    miBeleganzeigeLinie->setObjectName(QStringLiteral("miBeleganzeigeLinie"));
    miBeleganzeige = new QAction(QStringLiteral("Belegarchiv..."), this);
    miBeleganzeige->setObjectName(QStringLiteral("miBeleganzeige"));
    miBeleganzeige->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
    miBeleganzeige->setShortcutContext(Qt::WindowShortcut);
    addAction(miBeleganzeige);
    pmCommand->addAction(miBeleganzeigeLinie);
    pmCommand->addAction(miBeleganzeige);
    // Run once now, because a disabled action also blocks its shortcut, and again at each opening
    // of the menu, as the archive may have become available or gone since.
    auto archivEintraege = [this] {
        const bool an = TBelegarchivRelationHelperB::Verfuegbar();
        for (QAction* a : {miBeleganzeigeLinie, miBeleganzeige}) {
            a->setVisible(an);
            a->setEnabled(an);
        }
    };
    archivEintraege();
    connect(pmCommand, &QMenu::aboutToShow, this, archivEintraege);
    connect(miBeleganzeige, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { miBeleganzeigeClick(); }); });
    // The search word shows the archive symbol of an account with related documents.
    lvData->onGetTextColor = [this](QObject*, TRecord* instance, int col, int row, TColor&, bool&) {
        if (col != 0 || row < 0 || row >= lvData->topLevelItemCount())
            return;
        QTreeWidgetItem* item = lvData->topLevelItem(row);
        // The icon is set only when it has to change: setIcon reports changed data and so causes
        // another repaint, which can lead back here.
        const bool mit = TBelegarchivRelationHelperB::Verfuegbar() && BelegAnzahl(instance) > 0;
        if (mit != !item->icon(0).isNull())
            item->setIcon(0, mit ? BelegarchivSymbol() : QIcon());
    };

    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        displayIf = filtern(dynamic_cast<TRecord*>(instance));
    };
    dsDataSource->SetFilter(fiStandard);
    SetKeyNo(1);
    resize(760, 460);
}

// Supplies columns 2 to 5: kind letter, name, chosen detail and currency. The cases that need no
// further record come first, so with no details chosen columns 4 and 5 cost no account read.
QString TfmKontoSucheB::kontoText(TRecord* rec, int spalte)
{
    auto* s = dynamic_cast<TKontosuche*>(rec);
    if (!s)
        return QString();
    if (spalte == 2)
        return s->fKontoart == 0 ? QStringLiteral("K") : s->fKontoart == 1 ? QStringLiteral("L") : QStringLiteral("S");
    if (spalte >= 4 && rbKeine->isChecked())
        return QString();
    if (spalte == 5 && !rbSaldo->isChecked())
        return QString();
    TKonto* k = s->LKontoWoPB();
    if (!k)
        return QString();
    if (spalte == 4 && rbSaldo->isChecked())
        return FormatCurr(QStringLiteral("#,##0.00"), s->LSaldo());
    if (spalte == 5)
        return waehrungsName(k);
    // Ledger accounts have no address and get 0, as does a customer or vendor account without one;
    // column 3 then falls back to the account's short text.
    const int32_t adresseID = s->fKontoart == 0 ? k->fKunde_Adresse_ID : s->fKontoart == 1 ? k->fLieferant_Adresse_ID : 0;
    if (adresseID == 0)
        return spalte == 3 ? k->LKurztext().trimmed() : QStringLiteral(" ");
    auto r = StammRecordZuID(TBaseAdresse::StaticClass(), adresseID);
    auto* a = static_cast<TBaseAdresse*>(r.get());
    if (!a)
        return QString();
    if (spalte == 3) {
        QStringList teile;
        for (const QString& t : {a->LFirmenname_1(), a->LFirmenname_2(), a->LFirmenname_3()})
            if (!t.trimmed().isEmpty())
                teile << t.trimmed();
        return teile.join(u' ');
    }
    // Only column 4 with the address choice gets this far. Blank fields leave their separators
    // standing here, unlike in kontoHinweis, which drops a lone hyphen.
    return a->LStrasse().trimmed() + u' ' + a->LNation_Code().trimmed() + u'-' + a->LPlz().trimmed() + u' ' + a->LOrt().trimmed();
}

// Looks each currency up once and keeps the name by its ID, since this runs for row after row. ID
// 0 and currencies not found are kept as empty names, so they are not looked up again either.
QString TfmKontoSucheB::waehrungsName(TKonto* k)
{
    const int32_t id = k->LWaehrungID();
    auto it = fWaehrungsNamen.constFind(id);
    if (it != fWaehrungsNamen.constEnd())
        return *it;
    auto w = id != 0 ? StammRecordZuID(TBaseWaehrung::StaticClass(), id) : nullptr;
    return fWaehrungsNamen[id] = w ? static_cast<TBaseWaehrung*>(w.get())->LBezeichnung().trimmed() : QString();
}

// The hint for the name column: the same name parts as kontoText shows, but one to a line and
// followed by street and town, or the short text for accounts without an address.
QString TfmKontoSucheB::kontoHinweis(TRecord* rec)
{
    auto* s = dynamic_cast<TKontosuche*>(rec);
    TKonto* k = s ? s->LKontoWoPB() : nullptr;
    if (!k)
        return QString();
    const int32_t adresseID = s->fKontoart == 0 ? k->fKunde_Adresse_ID : s->fKontoart == 1 ? k->fLieferant_Adresse_ID : 0;
    if (adresseID == 0)
        return k->LKurztext().trimmed();
    auto r = StammRecordZuID(TBaseAdresse::StaticClass(), adresseID);
    auto* a = static_cast<TBaseAdresse*>(r.get());
    if (!a)
        return QString();
    QStringList zeilen;
    for (const QString& t : {a->LFirmenname_1(), a->LFirmenname_2(), a->LFirmenname_3(), a->LStrasse()})
        if (!t.trimmed().isEmpty())
            zeilen << t.trimmed();
    const QString ort = a->LNation_Code().trimmed() + u'-' + a->LPlz().trimmed() + u' ' + a->LOrt().trimmed();
    // If nation, postcode and town are all blank, just the hyphen is left, and the line is
    // omitted.
    if (ort.trimmed() != u"-")
        zeilen << ort.trimmed();
    return zeilen.join(u'\n');
}

// Counted once per account and then served from fCachedBA, because the list asks for it with each
// colour query. A count of 0 is kept as well, also when the archive record was not found;
// miBeleganzeigeClick removes the entry after showing the documents.
int TfmKontoSucheB::BelegAnzahl(TRecord* zeile)
{
    auto* s = dynamic_cast<TKontosuche*>(zeile);
    TKonto* k = s ? s->LKontoWoPB() : nullptr;
    if (!k)
        return 0;
    const auto it = fCachedBA.constFind(k->fID);
    if (it != fCachedBA.constEnd())
        return it.value();
    std::unique_ptr<TRecord> rec = archivRecord(s, k);
    const int n = rec ? TBelegarchivRelationHelperB::Anzahl(rec.get()) : 0;
    fCachedBA.insert(k->fID, n);
    return n;
}

void TfmKontoSucheB::miBeleganzeigeClick()
{
    auto* s = dynamic_cast<TKontosuche*>(lvData->GetSelectedRec());
    TKonto* k = s ? s->LKontoWoPB() : nullptr;
    if (!k)
        return;
    std::unique_ptr<TRecord> rec = archivRecord(s, k);
    if (!rec)
        return;
    // The row's records may be read anew while the documents are shown.
    const int32_t konto = k->fID;
    BelegrelationenZeigen(rec.get(), lvData->mapToGlobal(QPoint(20, 20)));
    // The count is read again, the documents may have changed.
    fCachedBA.remove(konto);
    // The repaint makes the colour handler count again and set or remove the symbol.
    lvData->viewport()->update();
}

// Restricts the search to one kind; 255 or a negative value leaves it unrestricted in the order it
// has. The kind is stored before the order is set, because key range and start key of order 2 are
// built from it.
void TfmKontoSucheB::InitForKontoart(int kontoart)
{
    if (kontoart == 255 || kontoart < 0)
        return;
    fFuerKontoArt = kontoart;
    SetKeyNo(2);
    miNeuQuick->setText(kontoart == 0 ? QStringLiteral("Kunde: Neu &Quick...")
                        : kontoart == 1 ? QStringLiteral("Lieferant: Neu &Quick...")
                                        : QStringLiteral("Sachkonto: Neu &Quick..."));
}

// Emptying fFilterText makes gegenkonten read the movement anew; without it the list of the
// previous movement would stay in force. An ID of -1 switches the restriction off.
void TfmKontoSucheB::SetFilterKBID(int32_t id)
{
    fFilterKBID = id;
    fFilterText.clear();
}

// fFilterText has four states: empty means not read yet, "-" read without contra accounts and thus
// no restriction, "!" an unknown movement that lists nothing, and otherwise the account numbers,
// each followed by a comma.
QString TfmKontoSucheB::gegenkonten()
{
    if (fFilterKBID == -1)
        return QString();
    if (fFilterText.isEmpty()) {
        // Set ahead of the read, so that a movement without contra accounts keeps a non-empty mark
        // and is not read again for every row.
        fFilterText = QStringLiteral("-");
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4});
        kb.SetKeyID(fFilterKBID);
        kb.GetPB()->Curr();
        if (kb.GetPB()->status() != 0) {
            // An unknown movement has no contra accounts: nothing is listed, and the user hears why.
            fFilterText = QStringLiteral("!");
            // The mark "!" is already stored here, so a list that filters again while the message
            // is open does not raise it a second time.
            TApplication::Instance().Guard(this, [this] {
                VtlMessageDlg(QStringLiteral("Die Kontobewegung %1 existiert nicht; es werden keine Konten angezeigt.").arg(fFilterKBID),
                              mtWarning, mbOKOnly, 0);
            });
            return fFilterText;
        }
        QString liste;
        // The number is what stands before the first colon of a line: "1000: Kasse" and "2000:
        // Bank" on two lines give "1000,2000,".
        for (const QString& zeile : kb.LGegenKontoTxt().split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            liste += zeile.section(u':', 0, 0).trimmed() + u',';
        if (!liste.isEmpty())
            fFilterText = liste;
    }
    return fFilterText;
}

// A row must pass every condition. The checks on the search row itself come first; the account is
// read only if an area or a caller's test is set.
bool TfmKontoSucheB::filtern(TRecord* rec)
{
    auto* s = dynamic_cast<TKontosuche*>(rec);
    if (!s)
        return false;
    // Needed beside the key range, which IndexInfo fixes for order 2 only; in the other orders the
    // kinds are mixed.
    if (fFuerKontoArt != 255 && int(s->fKontoart) != fFuerKontoArt)
        return false;
    const QString liste = gegenkonten();
    if (liste == u"!")
        return false;
    if (!liste.isEmpty() && liste != u"-" && !KontoInListe(s->LKtonr(), liste))
        return false;
    // An area other than 0 admits customers only, since the code is held in the customer record;
    // vendors and ledger accounts drop out.
    if (fFuerBereich != 0) {
        TKonto* k = s->LKontoWoPB();
        if (!k || s->fKontoart != 0 || k->fKunde_Adresse_ID == 0)
            return false;
        // The customer record is found by its address, not by its own id.
        auto kunde = AdresseRolleLesen<TBaseKunde>(k->fKunde_Adresse_ID);
        if (!kunde || kunde->fBereich_Code != fFuerBereich)
            return false;
    }
    // An optional test supplied by the form's user; it gets the account and is never called
    // without one.
    if (Passt) {
        TKonto* k = s->LKontoWoPB();
        if (!k || !Passt(k))
            return false;
    }
    return true;
}

// Called for an order, it fits both the column widths and the key range to it. In number order the
// search word column shrinks to one pixel, in the others it gets its width back.
void TfmKontoSucheB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    if (lvData->columnCount() > 0) {
        // The width is remembered once, at the first call. 30 pixels or less is taken as already
        // shrunk and replaced by 160, the width the constructor gives. A column first seen at 220
        // goes to 1 in order 4 and back to 220 afterwards; one wider than 30 is left as the user
        // set it.
        if (fOrigCol0Width < 0)
            fOrigCol0Width = lvData->columnWidth(0) <= 30 ? 160 : lvData->columnWidth(0);
        if (keyNo == 4)
            lvData->setColumnWidth(0, 1);
        else if (lvData->columnWidth(0) <= 30)
            lvData->setColumnWidth(0, fOrigCol0Width);
    }
    // The range belongs to the shared filter, so it is emptied when no kind is fixed or another
    // order is used; bounds left over from order 2 would not fit the segments of another key.
    TKeyFilter* range = fiStandard->GetKeyFilter();
    if (keyNo == 2 && fFuerKontoArt != 255) {
        TKeyBuffer art {};
        AddShortintKeySegment(art, int8_t(fFuerKontoArt));
        if (FesterSchluesselBereich(fiStandard, dsDataSource->RecClass()->GetTable(), keyNo, QStringLiteral("Kontoart"), art))
            FesterSchluesselIndexInfo(fiStandard, 1, startSeg, keyBuffer);
    } else {
        ClearKeyBuffer(range->startKey);
        ClearKeyBuffer(range->endKey);
    }
}

void TfmKontoSucheB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    int startSeg = 0;
    TKeyBuffer k {};
    // Called for its effect on the filter's range, which is read next; startSeg and k are not used
    // further.
    IndexInfo(keyNo, startSeg, k);
    if (keyNo == 2 && fFuerKontoArt != 255 && !fiStandard->GetKeyFilter()->GetIsEmpty()) {
        key = fiStandard->GetKeyFilter()->startKey;
        found = true;
        return;
    }
    TFormCustomBrowse::InitKey(keyNo, key, found);
}

void TfmKontoSucheB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = skip || keyNo < 1 || keyNo > 4;
    // Without a fixed kind the search word order is the default, with one the order by kind.
    isDefault = keyNo == (fFuerKontoArt != 255 ? 2 : 1);
}

// Moves the list to a text from the search word field. A text shortened on the way is not written
// back, so the field keeps what was entered, unlike in Tippen.
void TfmKontoSucheB::zeigen(const QString& text)
{
    QString t = text;
    const int8_t keyNo = GetKeyNo();
    const TKeyBuffer key = KontoSucheSchluessel(keyNo, fFuerKontoArt, t);
    TRecord* sel = lvData->GetSelectedRec();
    if (!sel || !gleich(sel->ExtractToKeyBuffer(uint8_t(keyNo)), key))
        lvData->AlignList(keyNo, key);
}

// Takes one key for the field that opened the list: backspace cuts a letter, a null character
// changes nothing and only aligns the list, others are appended in upper case. If no word starts
// with "MEX" but some with "ME", the X is rejected and the field stays at "ME".
void TfmKontoSucheB::Tippen(QChar key)
{
    if (!SpeedEdit)
        return;
    QString text = SpeedEdit->text();
    if (key == u'\b')
        text.chop(1);
    else if (!key.isNull())
        text += key.toUpper();
    const int8_t keyNo = GetKeyNo();
    const TKeyBuffer k = KontoSucheSchluessel(keyNo, fFuerKontoArt, text);
    TRecord* sel = lvData->GetSelectedRec();
    if (!sel || !gleich(sel->ExtractToKeyBuffer(uint8_t(keyNo)), k))
        lvData->AlignList(keyNo, k);
    // Written after aligning, because a changed selection has the handler from FormShow write its
    // own text, cut to the previous LastInputLen.
    SpeedEdit->setText(text);
    LastInputLen = int(text.length());
}

bool TfmKontoSucheB::eventFilter(QObject* watched, QEvent* event)
{
    const bool doppel = event->type() == QEvent::MouseButtonDblClick;
    if ((event->type() == QEvent::MouseButtonPress || doppel) && watched == lvData->viewport()) {
        // A click on the archive symbol opens the account's documents; a double click on it does
        // nothing, elsewhere it chooses or changes the row.
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        QTreeWidgetItem* item = lvData->itemAt(p);
        // The symbol counts as hit within the first 20 pixels of the row in column 0: with the row
        // starting at 0, a click at 12 opens the documents, one at 25 goes on to the list.
        if (item && !item->icon(0).isNull() && lvData->columnAt(p.x()) == 0 && p.x() - lvData->visualItemRect(item).left() < 20) {
            if (doppel)
                return true;
            // The press is swallowed, so the tree would not select the row itself, and
            // miBeleganzeigeClick works on the selected one.
            lvData->setCurrentItem(item);
            TApplication::Instance().Guard(this, [this] { miBeleganzeigeClick(); });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == lvData && SpeedEdit) {
            const QString t = k->text();
            if (k->key() == Qt::Key_Backspace) {
                TApplication::Instance().Guard(this, [this] { Tippen(u'\b'); });
                return true;
            }
            // Combinations with Ctrl or Alt stay with the shortcuts, and keys without a printable
            // character, such as Enter or the arrows, go on to the base form.
            if (t.size() == 1 && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const QChar c = t.at(0);
                TApplication::Instance().Guard(this, [this, c] { Tippen(c); });
                return true;
            }
        }
    }
    return TFormCustomBrowse::eventFilter(watched, event);
}

bool TfmKontoSucheB::FormShortCut(QKeyEvent* key)
{
    // Enter in the search word moves the list to it; it neither moves on to the next field nor
    // chooses a row.
    if (focusWidget() == edSuchWort && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        zeigen(edSuchWort->text().trimmed().toUpper());
        return true;
    }
    return TFormCustomBrowse::FormShortCut(key);
}

// Loads or saves the detail choice through one collector, so both directions use the same names.
void TfmKontoSucheB::detailsProfil(bool laden)
{
    TPropCollector pc(QStringLiteral("Kontosuchbrowser"), true);
    for (QRadioButton* r : {rbKeine, rbSaldo, rbAdresse})
        pc.Add(r->objectName() + QStringLiteral(".Checked"), [r] { return r->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); },
               [r](const QString& v) {
                   // Only "True" acts: checking one button unchecks its neighbours, so the "False"
                   // entries need no handling.
                   if (v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
                       r->setChecked(true);
               });
    if (laden) {
        ++fLoadCount;
        // The raised counter keeps the toggled handler from updating the list; the guard lowers it
        // again even if Load throws.
        const auto zurueck = qScopeGuard([this] { --fLoadCount; });
        pc.Load();
    } else
        pc.Save();
}

void TfmKontoSucheB::FormClose(TCloseAction& action)
{
    TFormCustomBrowse::FormClose(action);
    detailsProfil(false);
}

// Must use the same test as miNeuQuickClick, or the caption would promise another kind than the
// one created. With a fixed kind the caption from InitForKontoart stays.
void TfmKontoSucheB::neuQuickCaption()
{
    if (fFuerKontoArt != 255)
        return;
    // Unrestricted, the field that opened the list decides: a debit field creates a customer.
    const bool soll = SpeedEdit && SpeedEdit->objectName().contains(QStringLiteral("SOLL"), Qt::CaseInsensitive);
    miNeuQuick->setText(soll ? QStringLiteral("Kunde: Neu &Quick...") : QStringLiteral("Lieferant: Neu &Quick..."));
}

// The detail choice is restored before the base shows the list, so that the first fill already has
// the right columns. SpeedEdit has to be set before the form is shown.
void TfmKontoSucheB::FormShow()
{
    detailsProfil(true);
    neuQuickCaption();
    TFormCustomBrowse::FormShow();
    // The edit that opened the list is followed by the selected row's search word.
    if (!fFolgtAuswahl) {
        // The handler is chained once only; without the flag each further showing would wrap the
        // one before.
        fFolgtAuswahl = true;
        const TNotifyEvent vorher = lvData->onSelectedRecChanged;
        lvData->onSelectedRecChanged = TNotifyEvent(this, this, [this, vorher](QObject* sender) {
            if (vorher.Assigned())
                vorher(sender);
            if (!SpeedEdit || LastInputLen < 0)
                return;
            auto* s = dynamic_cast<TKontosuche*>(lvData->GetSelectedRec());
            // The field gets as many letters of the selected word as were typed: after "ME",
            // moving on to MUELLER shows "MU". With no row selected it is emptied.
            SpeedEdit->setText(s ? s->LMatchcode().trimmed().left(LastInputLen) : QString());
        });
    }
    // A null character adds nothing, but aligns the list to the text already in the field and sets
    // LastInputLen.
    if (SpeedEdit)
        Tippen(QChar());
    if (edSuchWort->isVisible())
        edSuchWort->setFocus(Qt::OtherFocusReason);
}

// Decided by fArt, so the kind must be settled before the base creates a form. Customers and
// vendors share the address form.
TFormClass TfmKontoSucheB::GetDetailClass()
{
    return fArt == kaSach ? TFormClass::Of<TfmSachkontoD>() : TFormClass::Of<TfmAdresseD>();
}

// Vendor rows also yield kaKund, which is enough to pick the address form; kaLief matters only to
// new records, whose role is ticked in SetupDetailForm. No selection counts as kaKund too.
void TfmKontoSucheB::artDerZeile()
{
    auto* s = dynamic_cast<TKontosuche*>(lvData->GetSelectedRec());
    fArt = s && s->fKontoart == 2 ? kaSach : kaKund;
}

TfmKontoSucheB::~TfmKontoSucheB()
{
    // Both kinds' detail windows go with the search.
    QList<QPointer<TFormBaseDetail>> offen {SDetailForm, PDetailForm};
    // An open form enters its cache only at the next detailFormAblegen, so it may be in neither
    // yet. The QPointers turn null if a form is destroyed while another is closed.
    if (!offen.contains(detailForm()))
        offen << detailForm();
    SetDetailForm(nullptr);
    for (const QPointer<TFormBaseDetail>& d : offen)
        if (d)
            d->Close();
}

void TfmKontoSucheB::detailFormAblegen(bool neu)
{
    // The open detail goes back to the cache of its own kind, whatever was asked for last.
    if (TFormBaseDetail* d = detailForm())
        (qobject_cast<TfmSachkontoD*>(d) ? SDetailForm : PDetailForm) = d;
    // Callers choose the kind afresh after this; fNewRecord tells SetupDetailForm whether to hand
    // over the selected row's key.
    fArt = kaUndef;
    fNewRecord = neu;
}

void TfmKontoSucheB::detailFormWaehlen()
{
    // A kind without a cached form gets a new one from the detail class.
    if (fArt != kaUndef)
        SetDetailForm(fArt == kaSach ? SDetailForm.data() : PDetailForm.data());
}

// Asks for the kind only when none is fixed: 1 is a ledger account, 2 a customer, 3 a vendor, and
// any other answer ends the action with the attached detail form unchanged.
void TfmKontoSucheB::DoNew()
{
    detailFormAblegen(true);
    if (fFuerKontoArt == 255) {
        const int a = KontoNeuArtFragen();
        fArt = a == 1 ? kaSach : a == 2 ? kaKund : a == 3 ? kaLief : kaUndef;
    } else
        fArt = fFuerKontoArt == 0 ? kaKund : fFuerKontoArt == 1 ? kaLief : kaSach;
    if (fArt == kaUndef)
        return;
    detailFormWaehlen();
    TFormCustomBrowse::DoNew();
}

void TfmKontoSucheB::DoChange()
{
    detailFormAblegen(false);
    artDerZeile();
    detailFormWaehlen();
    TFormCustomBrowse::DoChange();
}

void TfmKontoSucheB::DoModel()
{
    // False here as well, so that SetupDetailForm passes on the selected row's key just as for a
    // change.
    detailFormAblegen(false);
    artDerZeile();
    detailFormWaehlen();
    TFormCustomBrowse::DoModel();
}

// Tells the detail form which record to open: a ledger account by its number, an address by its
// ID. For a new record k stays null, so no key is passed and the address form gets its role tick
// instead.
void TfmKontoSucheB::SetupDetailForm()
{
    TFormCustomBrowse::SetupDetailForm();
    auto* s = dynamic_cast<TKontosuche*>(lvData->GetSelectedRec());
    TKonto* k = s && !fNewRecord ? s->LKontoWoPB() : nullptr;
    if (auto* sd = qobject_cast<TfmSachkontoD*>(detailForm())) {
        if (k) {
            int8_t kn = 0;
            TBaseSachkonto::MakeKeyKontonummer(kn, sd->keyBuffer, s->LKtonr());
            sd->keyNo = uint8_t(kn);
        }
        return;
    }
    auto* d = qobject_cast<TfmAdresseD*>(detailForm());
    if (!d)
        return;
    if (k) {
        const int32_t adresse = s->fKontoart == 1 ? k->fLieferant_Adresse_ID : k->fKunde_Adresse_ID;
        int8_t kn = 0;
        TBaseAdresse::MakeKeyID(kn, d->keyBuffer, adresse);
        d->keyNo = uint8_t(kn);
    }
    d->fKundeChecked = fNewRecord && fArt == kaKund;
    d->fLieferantChecked = fNewRecord && fArt == kaLief;
}

// The detail form yields a ledger account or an address, but the list needs a search row. The way
// between them is the account number, taken from the record or from the address's customer or
// vendor role.
TRecord* TfmKontoSucheB::GetAlignDataRec()
{
    TRecord* rec = TFormCustomBrowse::GetAlignDataRec();
    auto* sel = dynamic_cast<TKontosuche*>(lvData->GetSelectedRec());
    QString nummer;
    if (auto* sk = dynamic_cast<TBaseSachkonto*>(rec))
        nummer = sk->LKtonr();
    else if (auto* a = dynamic_cast<TBaseAdresse*>(rec)) {
        auto kunde = AdresseRolleLesen<TKunde>(a->fID);
        auto lieferant = AdresseRolleLesen<TLieferant>(a->fID);
        // With both roles the vendor's account when a vendor row is selected, else the customer's.
        const bool lieferantZuerst = fFuerKontoArt == 1 || !kunde || (fFuerKontoArt == 255 && sel && sel->fKontoart == 1 && lieferant);
        // If the vendor is preferred but the address has no such role, the customer's number is
        // taken; with neither role the number stays empty and the base's record is returned.
        if (lieferantZuerst && lieferant)
            nummer = lieferant->LKtonr();
        else if (kunde)
            nummer = kunde->LKtonr();
    }
    nummer = nummer.trimmed();
    if (nummer.isEmpty())
        return rec;
    if (sel && sel->LKtonr().trimmed() == nummer)
        return sel;
    auto r = std::make_unique<TKontosuche>();
    r->GetPB()->SetStatusFilter({4});
    r->SetKeyKtonr(nummer, true);
    r->GetPB()->Curr();
    if (r->GetPB()->status() != 0)
        return sel ? static_cast<TRecord*>(sel) : rec;
    // The form owns the row it returns; the pointer holds until a later call replaces fAlign.
    fAlign = std::move(r);
    return fAlign.get();
}

// Checks first that a function for the kind is assigned, then creates the account, reloads the
// list and moves to the new row. Unrestricted, only a field with SOLL in its name asks for a
// customer, otherwise a vendor is created.
void TfmKontoSucheB::miNeuQuickClick()
{
    if (fFuerKontoArt == 2 && !TfmSachkontoB::NeuQuick())
        throw Exception(QStringLiteral("Die Schnellanlage von Sachkonten ist in dieser Version noch nicht verfügbar."));
    if (fFuerKontoArt != 2 && !NeuQuick())
        throw Exception(QStringLiteral("Die Schnellanlage von Konten ist in dieser Version noch nicht verfügbar."));
    const bool kunde = fFuerKontoArt == 0
                       || (fFuerKontoArt == 255 && SpeedEdit && SpeedEdit->objectName().contains(QStringLiteral("SOLL"), Qt::CaseInsensitive));
    QString nummer = (fFuerKontoArt == 2 ? TfmSachkontoB::NeuQuick()(this) : NeuQuick()(kunde, this)).trimmed();
    if (nummer.isEmpty())
        return;
    // Reloaded before aligning, so that the new account can be found in the list.
    RefreshData();
    QString t = nummer;
    const int8_t keyNo = GetKeyNo();
    // The new account's main row carries its number.
    TKontosuche r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyKtonr(nummer, true);
    r.GetPB()->Curr();
    if (r.GetPB()->status() == 0)
        lvData->AlignList(keyNo, r.ExtractToKeyBuffer(uint8_t(keyNo)));
    else
        lvData->AlignList(keyNo, KontoSucheSchluessel(keyNo, fFuerKontoArt, t));
    if (SpeedEdit) {
        SpeedEdit->setText(nummer);
        LastInputLen = int(nummer.length());
    }
}

// Opens the search as a modal picker and returns the chosen number, or empty text if it was
// cancelled. feld may be null; kontoart 255 and bereich 0 mean no restriction.
QString KontoSucheAuswaehlen(QLineEdit* feld, const QString& text, int kontoart, int bereich)
{
    std::unique_ptr<TfmKontoSucheB> b(TFormBaseBrowse::CreateAsSelect<TfmKontoSucheB>(nullptr, bsSelect));
    b->SpeedEdit = feld;
    b->SetFuerBereich(bereich);
    b->InitForKontoart(kontoart);
    if (feld)
        feld->setText(text.trimmed().toUpper());
    QString t = text.trimmed().toUpper();
    // Asked for after InitForKontoart, which switches to order 2 for a fixed kind; a start key
    // built earlier would belong to the wrong order.
    const int8_t keyNo = b->GetKeyNo();
    b->SetKeyBuffer(KontoSucheSchluessel(keyNo, b->FuerKontoArt(), t));
    const QRect bei = feld ? QRect(feld->mapToGlobal(QPoint(0, 0)), feld->size()) : QRect();
    const int ergebnis = b->ShowModalByKeySelect(bei);
    // The field's window takes the keys again, as before the search opened.
    if (feld && feld->window())
        feld->window()->activateWindow();
    if (ergebnis != mrOk)
        return QString();
    // Read while the form still exists, since the row belongs to its list and the form is
    // destroyed on return.
    auto* s = dynamic_cast<TKontosuche*>(b->lvData->GetSelectedRec());
    return s ? s->LKtonr().trimmed() : QString();
}
