/*
 * Edits templates that spread one allocation or charge-off distribution over time, and lists the
 * templates of one kind. A template owns dated entries, and each entry points through fVon_ID to
 * its own key copy marked fIstVorlage, whose targets hang on that copy; the helpers at the top
 * create and remove this chain as a unit. The list form opens the template editor, which in turn
 * opens the ordinary key editor on an entry's copy. Entry commands write in their own transaction
 * right away, so an entry needs a saved template first. The flag Umlegen separates the two kinds
 * throughout, from the records read to the captions and the window reused.
 */
#include "app/costtools/FWaelzenUmlegenVorlage.h"
#include "app/costtools/FWaelzenUmlegen.h"
#include "app/costtools/KoreDetailLeiste.h"
#include "app/costtools/KoreFelder.h"

#include "app/kore/KoreBuchung.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FDatum.h"

#include "datamodel/records/DMandantKlWaelzen.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/values/Validators.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

namespace {

using CostTools::knopf;
using CostTools::zeilenID;

// Shared by the two places that give an entry a month, creating and re-dating; both throw it
// inside their transaction, before the first write.
const QString doppelt = QStringLiteral("Ein Datensatz in diesem Monat existiert bereits!");

// Both tables select whole rows and refuse typing in cells, since a row stands for one record and
// is changed through its editor.
QTableWidget* liste(QWidget* owner, const char* name, const QStringList& spalten)
{
    auto* t = new QTableWidget(0, int(spalten.size()), owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(spalten);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Collects the ids first and lets callers read the records afterwards, because they insert into or
// remove from the same tables while they go through the result. `setzen` fills the key the walk
// starts from and `dazu` ends it at the first record that does not belong, so the key has to keep
// the wanted records next to each other.
template <class R, class Schritt>
std::vector<int32_t> ids(Schritt setzen, std::function<bool(R&)> dazu)
{
    std::vector<int32_t> r;
    R rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    setzen(rec);
    // The status is tested before `dazu`, which reads fields of the record just fetched.
    for (rec.GetPB()->Get(9); rec.GetPB()->status() == 0 && dazu(rec); rec.GetPB()->Next())
        r.push_back(rec.fID);
    return r;
}

std::vector<int32_t> zieleVon(int32_t keyID)
{
    return ids<TBaseWaelzenUmlegenNach>([&](TBaseWaelzenUmlegenNach& n) { n.SetKeyVonIDID(keyID, 0); },
                                        [&](TBaseWaelzenUmlegenNach& n) { return n.fVon_ID == keyID; });
}

// The key starts at the empty date so that the undated entry, which applies from the start, is
// found along with the dated ones.
std::vector<int32_t> eintraegeVon(int32_t vorlageID)
{
    return ids<TBaseWaelzenUmlVorlDat>([&](TBaseWaelzenUmlVorlDat& d) { d.SetKeyDatum(vorlageID, TDateTime()); },
                                       [&](TBaseWaelzenUmlVorlDat& d) { return d.fVorlage_ID == vorlageID; });
}

// A hidden key copy: of `muster` with all its targets, or a new percentage key.
int32_t keyKopie(bool umlegen, int32_t muster)
{
    TWaelzenUmlegenVon k;
    TWaelzenUmlegenVon alt;
    if (muster != 0 && Kore::LiesID(alt, muster)) {
        alt.AssignTo(&k);
        // Clears the id taken over from the pattern so that the copy is stored as a record of its
        // own; the targets below hang on the id k has after Insert.
        k.fID = 0;
    } else {
        k.Init();
        k.fUmlegen = umlegen;
        k.SBetrageingabeart_Nr(beProzent);
        k.SKoartTyp_Nr(ka2Beides);
        k.SBuchenMitKoartTyp_Nr(ka2Beides);
        k.fAktiv = true;
        k.SGruppe(QStringLiteral("A"));
    }
    // Set for a copied and a new key alike. DoDelete of the list skips keys with this mark when it
    // looks for users of a template, and eintragEntfernen removes a key record only if it carries
    // it.
    k.fIstVorlage = true;
    k.GetPB()->Insert();
    Kore::Geschrieben(k, QStringLiteral("Umlegen/Wälzen Vorlage"));
    for (int32_t z : zieleVon(muster)) {
        TWaelzenUmlegenNach a, n;
        if (!Kore::LiesID(a, z))
            continue;
        // The target keeps all it had in the pattern except its own id and its parent, which
        // becomes the new key copy.
        a.AssignTo(&n);
        n.fID = 0;
        n.fVon_ID = k.fID;
        n.GetPB()->Insert();
        Kore::Geschrieben(n, QStringLiteral("Umlegen/Wälzen Nach"));
    }
    return k.fID;
}

// An entry goes with its key copy and the copy's targets.
void eintragEntfernen(int32_t eintragID)
{
    TWaelzenUmlVorlDat e;
    if (!Kore::LiesID(e, eintragID))
        return;
    // Kept before the entry is removed, as it is the one link from the entry to its key copy and
    // that copy's targets.
    const int32_t von = e.fVon_ID;
    e.GetPB()->Remove();
    Kore::Geschrieben(e, QStringLiteral("Vorlage Datum"));
    for (int32_t z : zieleVon(von)) {
        TWaelzenUmlegenNach n;
        if (Kore::LiesID(n, z)) {
            n.GetPB()->Remove();
            Kore::Geschrieben(n, QStringLiteral("Umlegen/Wälzen Nach"));
        }
    }
    TWaelzenUmlegenVon k;
    if (Kore::LiesID(k, von) && k.fIstVorlage) {
        k.GetPB()->Remove();
        Kore::Geschrieben(k, QStringLiteral("Umlegen/Wälzen Vorlage"));
    }
}

// The month of an entry from the date dialog (its day does not count); null when cancelled.
QDate monatAbfragen(const QDate& vorschlag)
{
    bool ok = false;
    const QDate d = TfmDatum::DatumAbfragen(QStringLiteral("Datum:"), vorschlag, ok);
    // Every month is stored as its first day, so picking 17 May 2024 gives 1 May 2024. Callers
    // test isValid and stop without writing when the dialog was cancelled.
    return ok && d.isValid() ? QDate(d.year(), d.month(), 1) : QDate();
}

// Compares whole days, which amounts to comparing months because entries are dated on the first.
// `ausser` leaves out the entry being re-dated: moving a March entry to March finds only itself
// and is allowed, while moving it to a May that another entry holds is refused. With 0 no entry is
// left out.
bool monatBelegt(int32_t vorlageID, TDateTime datum, int32_t ausser)
{
    for (int32_t id : eintraegeVon(vorlageID)) {
        TBaseWaelzenUmlVorlDat d;
        if (id != ausser && Kore::LiesID(d, id) && std::floor(double(d.LDatum())) == std::floor(double(datum)))
            return true;
    }
    return false;
}

} // namespace

// ================================================================ template

TfmWaelzenUmlegenVorlageD::TfmWaelzenUmlegenVorlageD(bool umlegen, QWidget* owner) : TFormBase(owner), Umlegen(umlegen)
{
    setObjectName(umlegen ? QStringLiteral("fmUmlegenVorlageD") : QStringLiteral("fmWaelzenVorlageD"));
    SetCaption(umlegen ? QStringLiteral("Umlageschlüssel Vorlage") : QStringLiteral("Wälzschlüssel Vorlage"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edCode = CostTools::feld(this, f, "edCode", QStringLiteral("Code:"), 11);
    edBezeichnung = CostTools::feld(this, f, "edBezeichnung", QStringLiteral("Bezeichnung:"), 50);
    lvDatums = liste(this, "lvDatums", {QStringLiteral("Datum")});
    v->addWidget(lvDatums, 1);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    nbNeu = knopf(this, h, "nbNeu", QStringLiteral("Neu"));
    nbLoeschen = knopf(this, h, "nbLoeschen", QStringLiteral("Löschen"));
    nbAendern = knopf(this, h, "nbAendern", QStringLiteral("Ändern"));
    nbDatumAendern = knopf(this, h, "nbDatumAendern", QStringLiteral("Datum ändern"));
    nbKopie = knopf(this, h, "nbKopie", QStringLiteral("Kopie"));
    auto* unten = new QHBoxLayout;
    v->addLayout(unten);
    unten->addStretch();
    nbOk = knopf(this, unten, "nbOk", QStringLiteral("OK"));
    nbCancel = knopf(this, unten, "nbCancel", QStringLiteral("Abbrechen"));
    // The bar gets its two ways back into the form: loading another template by id, and saving the
    // one shown.
    Leiste = new CostTools::TDetailLeiste(
        this, unten, nbOk, TWaelzenUmlegenVorl::StaticClass(), [this](int32_t id) { Laden(id); }, [this] { Speichern(); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { EintragNeu(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { EintragLoeschen(); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { EintragAendern(); });
    ConnectGuarded(nbDatumAendern, &QPushButton::clicked, [this] { EintragDatumAendern(); });
    ConnectGuarded(nbKopie, &QPushButton::clicked, [this] { EintragKopie(); });
    // A plain connect runs its handler as it is, so the double-click goes through
    // Application().Guard by hand where the buttons use ConnectGuarded; EintragAendern reaches
    // code that can throw.
    connect(lvDatums, &QTableWidget::cellDoubleClicked, this, [this] { Application().Guard(this, [&] { EintragAendern(); }); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    // Cancel leaves code and name unwritten but does not take back entry commands already carried
    // out, nor a template that EintragNeu had to save.
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// VorlageID is set first because EintraegeZeigen reads it. If no record is found for the id, the
// bar is shown without one and the text fields stay as they are.
void TfmWaelzenUmlegenVorlageD::Laden(int32_t id)
{
    VorlageID = id;
    TWaelzenUmlegenVorl v;
    const bool da = id != 0 && Kore::LiesID(v, id);
    if (da) {
        edCode->setText(QString::number(v.fCode));
        edBezeichnung->setText(v.LBezeichnung().trimmed());
    }
    Leiste->Zeigen(da ? &v : nullptr, id);
    EintraegeZeigen();
    edCode->setFocus();
}

// The code is parsed before the transaction opens, so an empty text or "12a" throws with nothing
// written, while " 12 " counts as 12. The record is read again inside the transaction, so fields
// not edited here keep their stored values.
int32_t TfmWaelzenUmlegenVorlageD::Speichern()
{
    bool ok = false;
    const int32_t code = edCode->text().trimmed().toInt(&ok);
    if (!ok)
        throw EValidationViolation(QStringLiteral("Code muss eine Zahl sein!"));
    Kore::InTransaktion([&] {
        TWaelzenUmlegenVorl v;
        const bool neu = VorlageID == 0 || !Kore::LiesID(v, VorlageID);
        if (neu) {
            v.Init();
            v.fUmlegen = Umlegen;
        }
        v.fCode = code;
        v.SBezeichnung(edBezeichnung->text().trimmed());
        Leiste->MerkmaleUebernehmen(v);
        if (neu)
            v.GetPB()->Insert();
        else
            v.GetPB()->Update();
        Kore::Geschrieben(v, QStringLiteral("Umlegen/Wälzen Vorlage"));
        // From here on the form works on the stored record: a second save updates it instead of
        // inserting another, and new entries can refer to it.
        VorlageID = v.fID;
    });
    return VorlageID;
}

// Moving the focus to the button makes the field being edited lose it before Speichern reads the
// texts. If Speichern throws, the modal result is not set and the editor stays open with the
// input.
void TfmWaelzenUmlegenVorlageD::nbOkClick()
{
    nbOk->setFocus();
    Speichern();
    SetModalResult(mrOk);
}

void TfmWaelzenUmlegenVorlageD::EintraegeZeigen()
{
    // Read before the rows are cleared, since the selection is lost with them; the entry is
    // selected again by its id further down.
    const int32_t vorher = AktuellerEintrag();
    lvDatums->setRowCount(0);
    for (int32_t id : eintraegeVon(VorlageID)) {
        TBaseWaelzenUmlVorlDat d;
        if (!Kore::LiesID(d, id))
            continue;
        const int r = lvDatums->rowCount();
        lvDatums->insertRow(r);
        // An entry without a date shows "*", one dated 1 May 2024 shows "05.2024".
        const bool ohne = double(d.LDatum()) == 0;
        auto* item = new QTableWidgetItem(ohne ? QStringLiteral("*") : d.LDatum().ToDate().toString(QStringLiteral("MM.yyyy")));
        item->setData(Qt::UserRole, int(id));
        lvDatums->setItem(r, 0, item);
        if (id == vorher)
            lvDatums->selectRow(r);
    }
    // Falls back to the first row when the entry selected before is gone or there was none, so the
    // entry buttons have something to work on.
    if (lvDatums->currentRow() < 0 && lvDatums->rowCount() > 0)
        lvDatums->selectRow(0);
}

int32_t TfmWaelzenUmlegenVorlageD::AktuellerEintrag() const { return zeilenID(lvDatums); }

// A zero `datum` makes the undated entry, and `muster` 0 a new key instead of a copy. Month check,
// key copy and entry share one transaction, so a failure part way does not leave a key copy
// without its entry. The copy has to come before the entry, which stores its id.
int32_t TfmWaelzenUmlegenVorlageD::eintragAnlegen(TDateTime datum, int32_t muster)
{
    int32_t id = 0;
    Kore::InTransaktion([&] {
        if (monatBelegt(VorlageID, datum, 0))
            throw EValidationViolation(doppelt);
        const int32_t kopie = keyKopie(Umlegen, muster);
        TWaelzenUmlVorlDat e;
        e.Init();
        e.fVorlage_ID = VorlageID;
        e.fVon_ID = kopie;
        e.SDatum(datum);
        e.GetPB()->Insert();
        Kore::Geschrieben(e, QStringLiteral("Vorlage Datum"));
        id = e.fID;
    });
    return id;
}

void TfmWaelzenUmlegenVorlageD::EintragNeu()
{
    // An entry stores the id of its template, so a new template is written first; an invalid code
    // throws here, before any entry exists.
    if (VorlageID == 0)
        Speichern();
    // The first entry applies from the start; every further one from a month.
    TDateTime datum;
    if (!eintraegeVon(VorlageID).empty()) {
        const QDate m = monatAbfragen(QDate::currentDate());
        if (!m.isValid())
            return;
        datum = TDateTime::EncodeDate(m.year(), m.month(), 1);
    }
    // The entry and its key copy are written before the key editor opens, because that editor
    // loads a key by its id. This is why a cancelled editor has to be followed by a removal.
    const int32_t id = eintragAnlegen(datum, 0);
    TBaseWaelzenUmlVorlDat e;
    Kore::LiesID(e, id);
    std::unique_ptr<TfmWaelzenUmlegenD> d(new TfmWaelzenUmlegenD(Umlegen));
    d->Laden(e.fVon_ID);
    // Not confirmed: neither the entry nor its key copy stays.
    if (d->ShowModal() != mrOk)
        Kore::InTransaktion([&] { eintragEntfernen(id); });
    EintraegeZeigen();
}

// The copy gets a month in every case, even when the source is the undated entry. A month already
// in use is refused by eintragAnlegen.
void TfmWaelzenUmlegenVorlageD::EintragKopie()
{
    const int32_t quelle = AktuellerEintrag();
    TBaseWaelzenUmlVorlDat e;
    if (quelle == 0 || !Kore::LiesID(e, quelle))
        throw EValidationViolation(QStringLiteral("Ein zu kopierender Datensatz muss ausgewählt werden!"));
    const QDate m = monatAbfragen(QDate::currentDate());
    if (!m.isValid())
        return;
    eintragAnlegen(TDateTime::EncodeDate(m.year(), m.month(), 1), e.fVon_ID);
    EintraegeZeigen();
}

// Opens the key copy behind the entry, not the entry itself. The list shows months, which the key
// editor does not change, so it is not refreshed.
void TfmWaelzenUmlegenVorlageD::EintragAendern()
{
    TBaseWaelzenUmlVorlDat e;
    if (!Kore::LiesID(e, AktuellerEintrag()))
        return;
    std::unique_ptr<TfmWaelzenUmlegenD> d(new TfmWaelzenUmlegenD(Umlegen));
    d->Laden(e.fVon_ID);
    d->ShowModal();
}

void TfmWaelzenUmlegenVorlageD::EintragDatumAendern()
{
    TWaelzenUmlVorlDat e;
    // The undated entry is refused because it covers the time before the first dated one. The date
    // is looked at only after the record was read.
    if (!Kore::LiesID(e, AktuellerEintrag()) || double(e.LDatum()) == 0)
        throw EValidationViolation(QStringLiteral("Nur Datensätze mit einem Datum können geändert werden!"));
    const QDate m = monatAbfragen(e.LDatum().ToDate());
    if (!m.isValid())
        return;
    const TDateTime datum = TDateTime::EncodeDate(m.year(), m.month(), 1);
    Kore::InTransaktion([&] {
        // Passing the entry's own id lets it be confirmed with the month it already has.
        if (monatBelegt(VorlageID, datum, e.fID))
            throw EValidationViolation(doppelt);
        e.SDatum(datum);
        e.GetPB()->Update();
        Kore::Geschrieben(e, QStringLiteral("Vorlage Datum"));
    });
    EintraegeZeigen();
}

// The undated entry cannot be deleted on its own here; it goes together with the whole template in
// DoDelete of the list.
void TfmWaelzenUmlegenVorlageD::EintragLoeschen()
{
    TBaseWaelzenUmlVorlDat e;
    if (!Kore::LiesID(e, AktuellerEintrag()) || double(e.LDatum()) == 0)
        throw EValidationViolation(QStringLiteral("Nur Datensätze mit einem Datum können gelöscht werden!"));
    Kore::InTransaktion([&] { eintragEntfernen(e.fID); });
    EintraegeZeigen();
}

// ================================================================ list

namespace {

// One remembered window per kind. A QPointer turns null when its form is destroyed, so Zeigen can
// test it without being told of the closing.
QPointer<TfmWaelzenUmlegenVorlageB>& offeneVorlagen(bool umlegen)
{
    static QPointer<TfmWaelzenUmlegenVorlageB> u, w;
    return umlegen ? u : w;
}

} // namespace

TfmWaelzenUmlegenVorlageB::TfmWaelzenUmlegenVorlageB(bool umlegen, QWidget* owner) : TFormBase(owner), Umlegen(umlegen)
{
    setObjectName(umlegen ? QStringLiteral("fmUmlegenVorlageB") : QStringLiteral("fmWaelzenVorlageB"));
    SetCaption(umlegen ? QStringLiteral("Umlageschlüssel Vorlagen") : QStringLiteral("Wälzschlüssel Vorlagen"));
    auto* v = new QVBoxLayout(this);
    lvData = liste(this, "lvData", {QStringLiteral("Code"), QStringLiteral("Bezeichnung")});
    // The speed search takes the typed code.
    edFind = CostTools::suchFeld(this, lvData, [this](int r) { return lvData->item(r, 0)->text().toLongLong(); });
    v->addWidget(edFind, 0, Qt::AlignLeft);
    v->addWidget(lvData, 1);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    nbNeu = knopf(this, h, "nbNeu", QStringLiteral("&Neu"));
    nbAendern = knopf(this, h, "nbAendern", QStringLiteral("Ä&ndern"));
    nbLoeschen = knopf(this, h, "nbLoeschen", QStringLiteral("&Löschen"));
    nbKopie = knopf(this, h, "nbKopie", QStringLiteral("&Kopie"));
    h->addStretch();
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { New(); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { Change(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { DoDelete(); });
    ConnectGuarded(nbKopie, &QPushButton::clicked, [this] { Kopieren(); });
    connect(lvData, &QTableWidget::cellDoubleClicked, this, [this] { Application().Guard(this, [&] { Change(); }); });
    resize(480, 400);
    // Comes last, as it fills the table built above.
    RefreshData();
}

// A visible window of the kind is brought to the front as it stands, without reading the list
// again. A hidden one is handed to deleteLater and replaced. The form deletes itself on close,
// which empties the remembered pointer.
TfmWaelzenUmlegenVorlageB* TfmWaelzenUmlegenVorlageB::Zeigen(bool umlegen)
{
    auto& l = offeneVorlagen(umlegen);
    if (!l || !l->isVisible()) {
        if (l)
            l->deleteLater();
        l = new TfmWaelzenUmlegenVorlageB(umlegen);
        l->setAttribute(Qt::WA_DeleteOnClose);
    }
    l->show();
    l->activateWindow();
    return l.data();
}

bool TfmWaelzenUmlegenVorlageB::FormShortCut(QKeyEvent* key)
{
    if (CostTools::ListenTaste(this, key, [this] { New(); }, [this] { Change(); }, [this] { DoDelete(); }))
        return true;
    return TFormBase::FormShortCut(key);
}

// The walk starts at the lowest key of this kind and stops at the first template of the other
// kind, so it relies on the key being ordered by kind before code. The selection is carried over
// by id, since row numbers can shift after an insert or a delete.
void TfmWaelzenUmlegenVorlageB::RefreshData()
{
    const int32_t vorher = AktuelleID();
    lvData->setRowCount(0);
    TBaseWaelzenUmlegenVorl v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeyCode(Umlegen, 0, 0);
    for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && bool(v.fUmlegen) == Umlegen; v.GetPB()->Next()) {
        const int r = lvData->rowCount();
        lvData->insertRow(r);
        const QStringList texte {QString::number(v.fCode), v.LBezeichnung().trimmed()};
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            // Both cells of a row carry the record id, so the id can be taken from either column.
            item->setData(Qt::UserRole, int(v.fID));
            lvData->setItem(r, c, item);
        }
        if (v.fID == vorher)
            lvData->selectRow(r);
    }
    if (lvData->currentRow() < 0 && lvData->rowCount() > 0)
        lvData->selectRow(0);
}

int32_t TfmWaelzenUmlegenVorlageB::AktuelleID() const { return zeilenID(lvData); }

void TfmWaelzenUmlegenVorlageB::New()
{
    std::unique_ptr<TfmWaelzenUmlegenVorlageD> d(new TfmWaelzenUmlegenVorlageD(Umlegen));
    d->Laden(0);
    d->ShowModal();
    // Refreshed whatever the dialog's result, because adding an entry saves a new template even if
    // the editor is then cancelled.
    RefreshData();
}

void TfmWaelzenUmlegenVorlageB::Change()
{
    const int32_t id = AktuelleID();
    if (id == 0)
        return;
    // The button, Enter and the double-click all end up here, so this one test turns them into
    // choosing when the list serves as the look-up.
    if (Auswahl) {
        SetModalResult(mrOk);
        return;
    }
    std::unique_ptr<TfmWaelzenUmlegenVorlageD> d(new TfmWaelzenUmlegenVorlageD(Umlegen));
    // The bar is given the list before Laden, which shows the bar for the template; it also gets
    // the list's refresh and delete actions.
    d->Leiste->ListeSetzen(lvData, [this] { RefreshData(); }, [this] { DoDelete(); });
    d->Laden(id);
    d->ShowModal();
    RefreshData();
}

int32_t TfmWaelzenUmlegenVorlageB::Waehlen(bool umlegen, int32_t code)
{
    // A separate form owned by this call, not the one remembered by Zeigen, so a list window
    // already open is left alone. It does not get WA_DeleteOnClose, which would destroy it while
    // the unique_ptr still owns it and its selection is being read.
    std::unique_ptr<TfmWaelzenUmlegenVorlageB> l(new TfmWaelzenUmlegenVorlageB(umlegen));
    l->Auswahl = true;
    // Positioned as the speed search does it.
    l->edFind->setText(QString::number(code));
    // setText does not emit textEdited, so the signal is sent by hand to make the search move to
    // the code.
    Q_EMIT l->edFind->textEdited(l->edFind->text());
    if (l->ShowModal() != mrOk)
        return -1;
    TBaseWaelzenUmlegenVorl v;
    // The code comes from the record of the row selected at the end, which may differ from the one
    // passed in.
    return Kore::LiesID(v, l->AktuelleID()) ? int32_t(v.fCode) : -1;
}

void TfmWaelzenUmlegenVorlageB::DoDelete()
{
    const int32_t id = AktuelleID();
    TWaelzenUmlegenVorl v;
    if (id == 0 || !Kore::LiesID(v, id))
        return;
    TBaseWaelzenUmlegenVon k;
    k.GetPB()->SetStatusFilter({4, 9});
    // Goes through the keys of both kinds and stops at the first ordinary key that uses the
    // template, naming it in the message. This happens before the question, so the user is not
    // asked about a deletion that would be refused.
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.fVorlage_ID == id && !k.fIstVorlage)
            throw EValidationViolation(QStringLiteral("Die Vorlage wird von ") + QString::fromUtf8("Schlüssel \"") + k.LBezeichnung().trimmed()
                                       + QStringLiteral("\" verwendet und kann nicht gelöscht werden!"));
    if (UiServices().MessageDlg(QStringLiteral("Datensatz löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // Entries go before their template, each with its key copy and targets, all in one transaction
    // so that a failure does not leave a template with half its entries.
    Kore::InTransaktion([&] {
        for (int32_t e : eintraegeVon(id))
            eintragEntfernen(e);
        v.GetPB()->Remove();
        Kore::Geschrieben(v, QStringLiteral("Umlegen/Wälzen Vorlage"));
    });
    RefreshData();
}

void TfmWaelzenUmlegenVorlageB::Kopieren()
{
    TBaseWaelzenUmlegenVorl alt;
    if (!Kore::LiesID(alt, AktuelleID()))
        return;
    // The next code not yet taken by a template of this kind.
    QSet<int32_t> belegt;
    TBaseWaelzenUmlegenVorl v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeyCode(Umlegen, 0, 0);
    for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && bool(v.fUmlegen) == Umlegen; v.GetPB()->Next())
        belegt.insert(v.fCode);
    // Counts upwards from the source's code and ignores gaps below it: copying template 5 while 6
    // and 7 are taken gives 8.
    int32_t code = alt.fCode + 1;
    while (belegt.contains(code))
        ++code;
    Kore::InTransaktion([&] {
        TWaelzenUmlegenVorl neu;
        alt.AssignTo(&neu);
        // The copy must be inserted under an id of its own; the entries below take neu.fID after
        // the insert as their template.
        neu.fID = 0;
        neu.fCode = code;
        neu.GetPB()->Insert();
        Kore::Geschrieben(neu, QStringLiteral("Umlegen/Wälzen Vorlage"));
        for (int32_t eid : eintraegeVon(alt.fID)) {
            TBaseWaelzenUmlVorlDat e;
            if (!Kore::LiesID(e, eid))
                continue;
            TWaelzenUmlVorlDat n;
            n.Init();
            n.fVorlage_ID = neu.fID;
            // Dates are taken over unchanged, so an undated entry stays undated. No month check is
            // needed, as the new template starts empty and the entries come from a single
            // template.
            n.SDatum(e.LDatum());
            // Each copied entry gets its own key copy. Sharing the source's key would make an edit
            // in one template change the other, and deleting one would take away the other's
            // targets.
            n.fVon_ID = keyKopie(Umlegen, e.fVon_ID);
            n.GetPB()->Insert();
            Kore::Geschrieben(n, QStringLiteral("Vorlage Datum"));
        }
    });
    RefreshData();
}

namespace CostTools {

// Ties the two menu commands to the same list form, which differs only by the kind passed in. The
// names serve as keys and must match those removed in VorlageBefehleEntfernen.
void VorlageBefehleInstallieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKostenerfassungUmlegenVorlagen"),
                                   [](TfmMainFibu*) { TfmWaelzenUmlegenVorlageB::Zeigen(true); });
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKostenerfassungWaelzenVorlagen"),
                                   [](TfmMainFibu*) { TfmWaelzenUmlegenVorlageB::Zeigen(false); });
}

void VorlageBefehleEntfernen()
{
    FMainFibuModulBefehle().remove(QStringLiteral("miKostenrechnungKostenerfassungUmlegenVorlagen"));
    FMainFibuModulBefehle().remove(QStringLiteral("miKostenrechnungKostenerfassungWaelzenVorlagen"));
}

} // namespace CostTools
