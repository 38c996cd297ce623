/*
 * Finds articles by search word and provides the selectors that tie an edit to a chosen article or
 * goods group. The list shows search rows, yet opening or deleting acts on the article behind the
 * row. TStammselector holds its own copy of the chosen record and runs the whole choice in
 * waehlen: exact number, single hit, then list. The two derived selectors supply what differs,
 * namely how a number is read, how a list row becomes a record and which key and browse form are
 * used.
 */
#include "app/invoicing/FArtikelSuche.h"

#include "app/invoicing/FArtikel.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FWarengruppe.h"

#include "datamodel/records/DMandantKlArtikel.h"

#include "base/controls/FCustDetail.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtWidgets/QLineEdit>

// The key consists of the search word in capitals and an id. With id 0 it stands ahead of the rows
// with positive ids for the same word, so " schraube " starts at the first row of "SCHRAUBE".
void ArtikelSucheSchluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key)
{
    TBaseArtikelsuche::MakeKeyAlle(keyNo, key, AnsiUpperCase(text.trimmed()), 0);
}

TfmArtikelSucheB::TfmArtikelSucheB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmArtikelSucheB"));
    setWindowTitle(QStringLiteral("Artikelsuche"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TArtikelsuche::StaticClass());
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("ArtikelNummer"), 100, taLeftJustify, QStringLiteral("Nummer"), dsDataSource);
    // The column is bound to the article's id, which the handler below replaces by the
    // designation. If the article can't be read the cell is empty and does not show the bare id.
    lvData->AddColumn(QStringLiteral("ArtikelBezeichnung"), 300, taLeftJustify, QStringLiteral("Artikel_ID"), dsDataSource);
    // The designation is the related article's.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 2)
            return;
        auto* s = static_cast<TArtikelsuche*>(static_cast<TRecord*>(instance));
        TArtikel* a = s->LArtikel();
        text = a && a->GetPB()->status() == 0 ? a->LBezeichnung().trimmed() : QString();
    });
    lvData->Loaded();
    int8_t k = 0;
    TKeyBuffer key {};
    ArtikelSucheSchluessel(QString(), k, key);
    SetKeyNo(k);
    resize(600, 400);
}

// The list holds search rows but the form edits articles, so the key of the list does not fit the
// form. SetupDetailForm translates it.
TFormClass TfmArtikelSucheB::GetDetailClass() { return TFormClass::Of<TfmArtikelD>(); }

namespace {

// The search row the browse's key stands on; none when it is gone.
std::unique_ptr<TArtikelsuche> sucheZeile(TFormCustomBrowse* b)
{
    // The row is read anew by the list's current key and not taken from the display, so one that
    // has been deleted in the meantime comes back as null. The caller owns the result.
    auto s = std::make_unique<TArtikelsuche>();
    s->GetPB()->SetStatusFilter({4, 9});
    s->GetPB()->SetKeyNo(b->GetKeyNo());
    s->GetPB()->keyBuffer() = b->GetKeyBuffer();
    s->GetPB()->Curr();
    return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
}

} // namespace

void TfmArtikelSucheB::SetupDetailForm()
{
    auto* d = qobject_cast<TFormCustomDetail*>(detailForm());
    if (!d)
        return;
    std::unique_ptr<TArtikelsuche> s = sucheZeile(this);
    TArtikel* a = s ? s->LArtikel() : nullptr;
    int8_t k = 0;
    TKeyBuffer key {};
    // The form is positioned by article number. If the row or its article is gone, the key is made
    // from an empty number.
    TBaseArtikel::MakeKeyNummer(k, key, a && a->GetPB()->status() == 0 ? a->LNummer() : QString());
    // Key number and buffer belong together, as the buffer is laid out for that key; both must be
    // set.
    d->keyNo = uint8_t(k);
    d->keyBuffer = key;
}

// Removes the article itself, not the search row. If either can no longer be read it throws, and
// the message names the row when that still exists.
void TfmArtikelSucheB::Delete()
{
    std::unique_ptr<TArtikelsuche> s = sucheZeile(this);
    TArtikel* a = s ? s->LArtikel() : nullptr;
    if (!a || a->GetPB()->status() != 0)
        throw EValidationViolation((s ? s->IdText() : QStringLiteral("Der Artikel")) + QStringLiteral(" wurde bereits gelöscht."));
    a->GetPB()->Remove();
}

// ---------------------------------------------------------------- selectors

TStammselector::TStammselector(QObject* owner) : QObject(owner) { }

TStammselector::~TStammselector() = default;

// Keeps a copy, so the caller's record may go away afterwards. The number alone decides: a record
// with the number already held leaves the old copy in place, and pointers obtained from Artikel or
// Warengruppe stay valid. With another number or null they become invalid. Neither the edits nor
// onChanged are touched here.
void TStammselector::setzen(TRecord* rec)
{
    if (!rec) {
        fRec.reset();
        return;
    }
    if (!fRec || nummer(fRec.get()) != nummer(rec))
        fRec.reset(rec->CreateCopy());
}

void TStammselector::anzeigen()
{
    const QString nr = fRec ? nummer(fRec.get()) : QString();
    const QString bez = fRec ? name(fRec.get()) : QString();
    if (fedFeld && fedFeld->text() != nr)
        fedFeld->setText(nr);
    // Called even if the text was already right, so that the edit remembers the number shown and
    // not something typed before.
    if (fedFeld)
        fedFeld->RememberText();
    if (fedFeldBez && fedFeldBez->text() != bez)
        fedFeldBez->setText(bez);
}

// Only handlers still free are filled, so one the owner assigned earlier stays in force. The
// handlers refer to this selector and to fedFeld, so the selector must exist for as long as the
// edit can call them.
void TStammselector::SetedFeld(TMkSpeedEdit* edit)
{
    fedFeld = edit;
    if (!edit)
        return;
    if (!edit->onGetRecClass)
        edit->onGetRecClass = [this](QObject*, TRecordClass& cls) { cls = eintragKlasse(); };
    if (!edit->onGetBrowseClass)
        edit->onGetBrowseClass = [this](QObject*, TFormClass& cls) { cls = browseKlasse(); };
    if (!edit->onGetKey)
        edit->onGetKey = [this](QObject*, int8_t& keyNo, TKeyBuffer& key) { schluessel(fedFeld->text().trimmed(), keyNo, key); };
    // Notes that a list was opened. waehlen then reports the choice even if the same record was
    // picked again.
    if (!edit->onInitBrowser)
        edit->onInitBrowser = [this](QObject*, TFormBaseBrowse*) { fBrowserOpened = true; };
    if (!edit->OnExit.Assigned())
        edit->OnExit = TNotifyEvent(this, this, [this](QObject*) { edFeldExit(); });
    if (!edit->onSelect.Assigned())
        edit->onSelect = TNotifyEvent(this, this, [this](QObject*) {
            // Esc in the list leaves the choice and the line as they were.
            if (fedFeld->SelectRecord(srSelectCombo))
                edFeldSelect();
            else
                fBrowserOpened = false;
        });
}

// A typed exact number (or code) is taken at once, also when marked deleted; any other text is
// looked up as search word, a single hit at once, else in the list.
void TStammselector::waehlen(bool ausBrowse)
{
    if (!fedFeld)
        return;
    const QString text = AnsiUpperCase(fedFeld->text().trimmed());
    const QString alt = fRec ? nummer(fRec.get()) : QString();
    // Leaving the field with the held number still in it does nothing, and onChanged is not
    // called.
    if (!ausBrowse && text == alt)
        return;
    // Set once the result is certain without a search row. For an empty line neu stays null, which
    // clears the choice.
    bool direkt = false;
    std::unique_ptr<TRecord> neu;
    if (!ausBrowse) {
        // Drops the hit of an earlier search. Otherwise it would be taken further down for the
        // result of this one if the list is left without a choice.
        fedFeld->SetSelectedRecord(nullptr);
        if (text.isEmpty()) {
            direkt = true;
        } else if ((neu = exakt(text))) {
            direkt = true;
        } else {
            std::unique_ptr<TRecord> e(eintragKlasse()->Create());
            int8_t keyNo = 0;
            TKeyBuffer key {};
            schluessel(text, keyNo, key);
            // Only a result of 0 is taken straight away; with any other the user decides in the
            // list. In both cases the outcome is read below through SelectedRecord.
            if (ReadSelectRecord(e.get(), keyNo, ShortenSelectKey(e->GetTable(), keyNo, key)) == 0)
                fedFeld->SetSelectedRecord(std::move(e));
            else
                fedFeld->SelectRecord(srSelectCombo);
        }
    }
    if (!direkt) {
        // A list row is not yet the wanted record; ausEintrag turns it into one. If typed text led
        // to nothing, leerBeiNichts decides between clearing the choice and keeping the old one.
        if (TRecord* e = fedFeld->SelectedRecord())
            neu = ausEintrag(e);
        else if (!ausBrowse && !leerBeiNichts() && fRec)
            neu.reset(fRec->CreateCopy());
    }
    setzen(neu.get());
    // The flag is copied and then cleared before onChanged runs, so a handler that starts another
    // choice finds it reset.
    const bool geoeffnet = fBrowserOpened;
    const QString jetzt = fRec ? nummer(fRec.get()) : QString();
    if (jetzt != alt || geoeffnet) {
        fBrowserOpened = false;
        anzeigen();
        if (onChanged)
            onChanged(this);
    } else {
        // The number is written back even without a change. If article 100 is held and the typed
        // word finds just this article, the field shows 100 again in place of the word.
        anzeigen();
    }
}

TArtikel* TArtikelselector::Artikel() const { return static_cast<TArtikel*>(fRec.get()); }

void TArtikelselector::SetArtikel(TBaseArtikel* artikel)
{
    if (!artikel) {
        setzen(nullptr);
        return;
    }
    // The selector holds the full article class, whatever record it was given.
    TArtikel a;
    // The copy is a local object; setzen makes its own from it, so it may end with this method.
    a.CopyDataFrom(artikel);
    setzen(&a);
}

std::unique_ptr<TRecord> TArtikelselector::exakt(const QString& text)
{
    auto a = std::make_unique<TArtikel>();
    a->GetPB()->SetStatusFilter({4, 9});
    a->SetKeyNummer(text);
    a->GetPB()->Curr();
    // The text must arrive in capitals, as waehlen and schluessel pass it. The number read is
    // compared in full as well, so a successful read alone does not count as a match.
    if (a->GetPB()->status() != 0 || AnsiUpperCase(a->LNummer().trimmed()) != text)
        return nullptr;
    return a;
}

std::unique_ptr<TRecord> TArtikelselector::ausEintrag(TRecord* eintrag)
{
    auto* s = dynamic_cast<TBaseArtikelsuche*>(eintrag);
    return s ? StammRecordZuID(TArtikel::StaticClass(), s->fArtikel_ID) : nullptr;
}

QString TArtikelselector::nummer(TRecord* rec) const { return static_cast<TBaseArtikel*>(rec)->LNummer().trimmed(); }

QString TArtikelselector::name(TRecord* rec) const { return static_cast<TBaseArtikel*>(rec)->LBezeichnung().trimmed(); }

// The browse opens on the typed match code; on the article's own search row when the text is
// the number of an article.
void TArtikelselector::schluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key)
{
    const QString mc = AnsiUpperCase(text.trimmed());
    // This key stands unless a better one is found below, so each early end still leaves a usable
    // position.
    ArtikelSucheSchluessel(mc, keyNo, key);
    TArtikel* gewaehlt = Artikel();
    // Owns an article read here. gewaehlt points into it and is used to the end of the method, so
    // gelesen must not be moved into the inner block.
    std::unique_ptr<TRecord> gelesen;
    if (!gewaehlt || AnsiUpperCase(gewaehlt->LNummer().trimmed()) != mc) {
        gelesen = mc.isEmpty() ? nullptr : exakt(mc);
        gewaehlt = static_cast<TArtikel*>(gelesen.get());
    }
    if (!gewaehlt)
        return;
    TArtikelsuche s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyArtikelIDMatchcode(gewaehlt->fID, mc);
    s.GetPB()->Curr();
    // If "4711" is the number of the article with id 12 and that article has a search row "4711",
    // the list opens exactly on this row. Without such a row it opens at the typed word.
    if (s.GetPB()->status() == 0)
        TBaseArtikelsuche::MakeKeyAlle(keyNo, key, s.LMatchcode(), s.fID);
}

TRecordClass TArtikelselector::eintragKlasse() const { return TArtikelsuche::StaticClass(); }

TFormClass TArtikelselector::browseKlasse() const { return TFormClass::Of<TfmArtikelSucheB>(); }

TWarengruppe* TWarengruppeselector::Warengruppe() const { return static_cast<TWarengruppe*>(fRec.get()); }

void TWarengruppeselector::SetWarengruppe(TBaseWarengruppe* gruppe)
{
    if (!gruppe) {
        setzen(nullptr);
        return;
    }
    TWarengruppe w;
    w.CopyDataFrom(gruppe);
    setzen(&w);
}

// Text that is no whole number, like "12a", is left to the search. A group also has to be released
// for the side the selector serves: code 12 marked only for suppliers is no match while fFuerKunde
// is set.
std::unique_ptr<TRecord> TWarengruppeselector::exakt(const QString& text)
{
    bool zahl = false;
    const int32_t code = text.toInt(&zahl);
    if (!zahl)
        return nullptr;
    auto w = std::make_unique<TWarengruppe>();
    w->GetPB()->SetStatusFilter({4, 9});
    w->SetKeyCode(code);
    w->GetPB()->Curr();
    if (w->GetPB()->status() != 0 || !(fFuerKunde ? bool(w->fFuerKunden) : bool(w->fFuerLieferanten)))
        return nullptr;
    return w;
}

// The list rows are goods groups already, so the id is the group's own and not a link as with the
// article search. The group is read again by that id.
std::unique_ptr<TRecord> TWarengruppeselector::ausEintrag(TRecord* eintrag)
{
    auto* w = dynamic_cast<TBaseWarengruppe*>(eintrag);
    return w ? StammRecordZuID(TWarengruppe::StaticClass(), w->fID) : nullptr;
}

// The code stands in for the number. Typed "007" is read as code 7, and anzeigen then writes "7"
// into the field.
QString TWarengruppeselector::nummer(TRecord* rec) const { return QString::number(static_cast<TBaseWarengruppe*>(rec)->fCode); }

QString TWarengruppeselector::name(TRecord* rec) const { return static_cast<TBaseWarengruppe*>(rec)->LBezeichnung().trimmed(); }

void TWarengruppeselector::schluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key)
{
    // The first argument selects the side, 0 for customers and 1 for suppliers. It has to agree
    // with the form from browseKlasse, which depends on the same flag.
    WarengruppeSpeedSelectKey(fFuerKunde ? 0 : 1, text, keyNo, key);
}

TRecordClass TWarengruppeselector::eintragKlasse() const { return TWarengruppe::StaticClass(); }

TFormClass TWarengruppeselector::browseKlasse() const
{
    return fFuerKunde ? TFormClass::Of<TfmWarengruppeKUB>() : TFormClass::Of<TfmWarengruppeLIB>();
}
