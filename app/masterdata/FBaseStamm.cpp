/*
 * Supplies the shared behaviour of master data dialogs and lists: proposing codes, editing
 * attributes, bringing back records marked as deleted, splitting a table into a customer and a
 * vendor half, renumbering, and tying an input field to a record of another table. A detail form
 * settles its optional controls in Create(), proposes a code before a refresh outside change mode,
 * and turns a duplicate key on saving into an error or an offer to reactivate. Lists restrict
 * themselves to a half or an owner through a key range that IndexInfo builds and InitKey then
 * reads, so that order matters. Fields are mostly looked up by property name, which lets tables
 * without a field do without the feature.
 */
#include "app/masterdata/FBaseStamm.h"

#include "app/masterdata/CodeProxy.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/controls/FEnumB.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/TypInfo.h"
#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace {

// Null stands both for a missing record and for a class that does not publish the property;
// callers use this to recognise tables without "Geloescht" or "Fuer_Kunde".
const TPropInfo* stammProp(TRecord* rec, const char* name)
{
    return rec ? GetPublishedPropInfo(rec->ClassType(), QString::fromLatin1(name)) : nullptr;
}

// Searches run on this separate record of the same class, so that the caller's record, often the
// one being edited, keeps its contents and position. The dictionary has to be handed over because
// Create() only knows the class.
std::unique_ptr<TRecord> stammNeu(TRecord* muster)
{
    std::unique_ptr<TRecord> r(muster->ClassType()->Create());
    r->SetDictionary(muster->GetDictionary());
    return r;
}

// The unique index over the numeric code: within the halves ("Fuer_Kunde", "Code"), else the
// first unique index that starts with the code. Null for a text code or none.
TIndex* stammCodeIndex(TRecord* rec, bool haelfte)
{
    const TPropInfo* pi = stammProp(rec, "Code");
    if (!pi || !pi->PropType || pi->PropType->Kind != tkInteger)
        return nullptr;
    TTable* t = rec->GetTable();
    // A negative offset means that the property has no direct place in the record, so the field is
    // then found by its property name.
    TField* code = pi->FieldOffset >= 0 ? t->GetFieldByOffset(pi->FieldOffset) : t->GetFieldByPropName(QStringLiteral("Code"));
    if (!code)
        return nullptr;
    for (int i = 0; i < t->GetIndexCount(); ++i) {
        TIndex* x = t->GetIndex(i);
        if (!x->GetUnique() || x->GetSegmentCount() < 1)
            continue;
        if (!haelfte && x->GetSegment(0)->fField == code)
            return x;
        if (haelfte && x->GetSegmentCount() >= 2 && x->GetSegment(0)->fField->fName == u"Fuer_Kunde"
            && x->GetSegment(1)->fField == code)
            return x;
    }
    return nullptr;
}

// Returns 0 when the table has no usable index over a numeric code, otherwise the highest code +
// 1, or 1 when there is none yet.
int32_t stammVorschlag(TRecord* muster, bool haelfte, bool fuerKunde)
{
    TIndex* x = stammCodeIndex(muster, haelfte);
    if (!x)
        return 0;
    auto r = stammNeu(muster);
    const TPropInfo* code = stammProp(r.get(), "Code");
    TMkPB* pb = r->GetPB();
    pb->SetKeyNo(int8_t(x->fNo));
    pb->SetStatusFilter({4, 9});
    // Without halves the index begins with the code, so its last entry holds the highest one:
    // after 41 the proposal is 42.
    if (!haelfte) {
        pb->Last();
        return pb->status() == 0 ? int32_t(GetOrdProp(TInstance(r.get()), code)) + 1 : 1;
    }
    const TPropInfo* fk = stammProp(r.get(), "Fuer_Kunde");
    SetOrdProp(TInstance(r.get()), fk, fuerKunde ? 1 : 0);
    // The largest possible code puts the search key behind every code of the half, and the read
    // then goes back to the highest existing one. Vendor codes 1, 2 and 7 lead to 7 and so to the
    // proposal 8.
    SetOrdProp(TInstance(r.get()), code, INT32_MAX);
    pb->keyBuffer() = r->ExtractToKeyBuffer(uint8_t(x->fNo));
    pb->Get(11);
    // In an empty half the read can land in the other one. With no customers and vendors up to
    // code 7 it finds vendor 7; the differing flag shows this, and the customers start at 1
    // instead of 8.
    if (pb->status() != 0 || (GetOrdProp(TInstance(r.get()), fk) != 0) != fuerKunde)
        return 1;
    return int32_t(GetOrdProp(TInstance(r.get()), code)) + 1;
}

} // namespace

int32_t NaechsterCode(TRecord* muster) { return stammVorschlag(muster, false, false); }

int32_t NaechsterCodeHaelfte(TRecord* muster, bool fuerKunde) { return stammVorschlag(muster, true, fuerKunde); }

void ProposeNextCode(TMkDataSource* ds, TCodeVorschlag art, bool fuerKunde)
{
    if (art == cvKeiner || !ds || !ds->GetDataRec())
        return;
    TRecord* rec = ds->GetDataRec();
    const int32_t code = art == cvHaelfte ? NaechsterCodeHaelfte(rec, fuerKunde) : NaechsterCode(rec);
    // A positive code implies that an integer property "Code" was found, so the lookup cannot give
    // null here. A 0 leaves the field as it is.
    if (code > 0)
        SetOrdProp(TInstance(rec), stammProp(rec, "Code"), code);
}

// ---------------------------------------------------------------- attributes

TFormCustomMerkmalDetail::TFormCustomMerkmalDetail(QWidget* owner) : TFormCustomDetail(owner)
{
    // Action and button start disabled and hidden; Create() decides about them once the record
    // class is known.
    acMerkmale = NewAction(QStringLiteral("acMerkmale"), QStringLiteral("&Merkmale..."));
    acMerkmale->setEnabled(false);
    acMerkmale->setVisible(false);
    nbMerkmale = new QPushButton(QStringLiteral("&Merkmale..."), this);
    nbMerkmale->setObjectName(QStringLiteral("nbMerkmale"));
    nbMerkmale->setVisible(false);
    // The "Gelöscht" box of TFormBaseGeloeschtD is inserted at position 3, directly behind this
    // button, so the two positions depend on each other.
    Buttonleiste()->insertWidget(2, nbMerkmale);
    // The button mirrors the action, so code that enables or shows the feature only has to touch
    // acMerkmale. A click goes the other way, through the action, and ends in acMerkmaleExecute
    // like a menu call.
    connect(acMerkmale, &QAction::changed, nbMerkmale, [this] {
        nbMerkmale->setEnabled(acMerkmale->isEnabled());
        nbMerkmale->setVisible(acMerkmale->isVisible());
    });
    connect(nbMerkmale, &QPushButton::clicked, acMerkmale, &QAction::trigger);
    connect(acMerkmale, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { acMerkmaleExecute(); }); });
    // This takes over the event of the data source, which is why dsBeforeRefresh calls the base
    // handler itself.
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, &TFormCustomMerkmalDetail::dsBeforeRefresh);
}

// Returns the first horizontal layout lying directly in the form's vertical layout, or null. The
// constructors here insert into the result without a test, so the base constructor must already
// have built the row.
QHBoxLayout* TFormCustomMerkmalDetail::Buttonleiste() const
{
    // The row of buttons below the client area; a form may put a bar above that area.
    auto* vl = qobject_cast<QVBoxLayout*>(layout());
    for (int i = 0; vl && i < vl->count(); ++i)
        if (auto* h = qobject_cast<QHBoxLayout*>(vl->itemAt(i)->layout()))
            return h;
    return nullptr;
}

void TFormCustomMerkmalDetail::Create()
{
    TFormCustomDetail::Create();
    TMandantMerkmale* mm = MandantMerkmale();
    const bool an = dsDataSource->RecClass() && mm && mm->MerkmaleAnzeigen(dsDataSource->RecClass());
    // A hidden action cannot be enabled: it is shown for the decision and hidden again after it.
    acMerkmale->setVisible(true);
    SecuritysafeSetEnabled(acMerkmale, an);
    // The enabled state is read back from the action instead of using "an" again, so that what
    // SecuritysafeSetEnabled really left in place decides about the visibility.
    SecuritysafeSetVisible(acMerkmale, acMerkmale->isEnabled());
}

void TFormCustomMerkmalDetail::dsBeforeRefresh(QObject* sender)
{
    // The base handler runs first, so the proposal is made on the state it leaves behind. In
    // dmChange the record already has its code, which a proposal would overwrite.
    TFormCustomDetail::dsDataSourceBeforeRefresh(sender);
    if (fMode != dmChange)
        CodeVorschlagen();
}

// The attribute dialog gets this form's own data source, so it edits the same record in memory;
// writing it to the table remains the job of this form's save.
void TFormCustomMerkmalDetail::acMerkmaleExecute()
{
    std::unique_ptr<TfmMerkmalD> d(TFormBaseDetail::CreateForParent<TfmMerkmalD>(nullptr, nullptr));
    d->SetDataSource(dsDataSource);
    d->SetTopLeftComponent(nbMerkmale, false);
    d->ShowData(dmChange);
    // The dialog and its bound controls are destroyed before ChangeDependent runs, so no control
    // of it is still attached to the data source by then.
    d.reset();
    ChangeDependent(nullptr);
}

// Builds only the frame with the scroll area, buttons and shortcuts. The attribute controls depend
// on the table and are created in fBox by Load().
TfmMerkmalD::TfmMerkmalD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmMerkmalD"));
    setWindowTitle(QStringLiteral("Merkmale"));
    auto* vl = new QVBoxLayout(this);
    fScroll = new QScrollArea(this);
    fScroll->setObjectName(QStringLiteral("sbMerkmale"));
    fScroll->setWidgetResizable(true);
    fBox = new QWidget(fScroll);
    fScroll->setWidget(fBox);
    vl->addWidget(fScroll, 1);
    auto* hl = new QHBoxLayout;
    hl->addStretch(1);
    nbUebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    nbUebernehmen->setObjectName(QStringLiteral("nbUebernehmen"));
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    hl->addWidget(nbUebernehmen);
    hl->addWidget(nbAbbrechen);
    vl->addLayout(hl);
    QAction* ok = NewAction(QStringLiteral("acUebernehmen"), QStringLiteral("Übernehmen"));
    ok->setShortcut(Qt::Key_F12);
    addAction(ok);
    QAction* esc = NewAction(QStringLiteral("acAbbrechen"), QStringLiteral("Abbrechen"));
    esc->setShortcut(Qt::Key_Escape);
    addAction(esc);
    // With this policy the two actions also form the context menu of the dialog.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The result is set after Save(), so an exception while taking over the values skips it and
    // the dialog does not end with mrOk.
    auto uebernehmen = [this] {
        TApplication::Instance().Guard(this, [this] {
            Save();
            SetModalResult(mrOk);
        });
    };
    connect(ok, &QAction::triggered, this, uebernehmen);
    connect(nbUebernehmen, &QPushButton::clicked, this, uebernehmen);
    connect(esc, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    connect(nbAbbrechen, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Creates a label and a control for each visible attribute described for the record's table. The
// type of the attribute chooses the control, and y carries the vertical position from row to row.
void TfmMerkmalD::Load()
{
    TFormBaseDetail::Load();
    if (!fDs || !fDs->GetDataRec())
        return;
    const QString tabelle = TMandantMerkmale::MBTabellenname(fDs->RecClass());
    TBaseMerkmalBeschreibung b;
    // The smallest possible order number places the key before the first description of this
    // table, so the read that opens the loop starts there.
    b.SetKeyOrdnung(tabelle, INT32_MIN);
    b.GetPB()->SetStatusFilter({4, 9});
    int y = 6;
    const QFont fett = [this] {
        QFont f = nbAbbrechen->font();
        f.setBold(true);
        return f;
    }();
    // The descriptions are read in order of table and number, so the first one with another table
    // name ends the loop. Names are compared trimmed and without regard to case.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.LTableName().trimmed().compare(tabelle.trimmed(), Qt::CaseInsensitive) == 0;
         b.GetPB()->Next()) {
        // A hidden attribute gets no control and does not advance y, so it leaves no gap, and
        // Save() does not touch its value.
        if (b.fVersteckt)
            continue;
        // The attribute is reached through a property built from its name: "Farbe" becomes
        // "Merkmal_Farbe", with the controls "lbMerkmal_Farbe" and "edMerkmal_Farbe". Save()
        // relies on the "ed" prefix.
        const QString prop = QStringLiteral("Merkmal_") + b.LBezeichnung().trimmed();
        auto* lb = new QLabel(b.LBezeichnung().trimmed() + u':', fBox);
        lb->setObjectName(QStringLiteral("lb") + prop);
        lb->setFont(nbAbbrechen->font());
        lb->setGeometry(0, y + 3, 150, 17);
        QWidget* ed = nullptr;
        TMkCompoData* data = nullptr;
        int breite = 120;
        switch (b.LTyp_Nr()) {
        case mtBoolean: {
            auto* c = new TMkCheckBox(QString(), fBox);
            data = c->Data();
            ed = c;
            breite = 250;
            break;
        }
        case mtEnum: {
            auto* c = new TMkOverComboBox(fBox);
            QStringList namen;
            TBaseMerkmalAuspraegung a;
            a.GetPB()->SetStatusFilter({4, 9});
            // The values of all attributes are read and those of this one picked out by its ID;
            // the order for the list is made afterwards by sorting.
            for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
                if (a.fMerkmal_ID == b.fID)
                    namen << a.LBezeichnung().trimmed();
            std::sort(namen.begin(), namen.end(), [](const QString& l, const QString& r) { return ACSCompareStr(l, r) < 0; });
            c->addItems(namen);
            // Adding items to an empty combo box selects the first one; this takes the selection
            // back, so that an attribute without a value does not look filled.
            c->setCurrentIndex(-1);
            data = c->Data();
            ed = c;
            breite = 250;
            break;
        }
        case mtGanzzahl:
        case mtZahl: {
            auto* c = new TMkNumericEdit(fBox);
            // Whole numbers get no decimals, others as many as described but at most four: a
            // description with 6 decimals is edited with 4.
            c->SetDecimalLen(b.LTyp_Nr() == mtGanzzahl ? 0 : std::min<int>(4, b.fKommastellen));
            data = c->Data();
            ed = c;
            break;
        }
        case mtText: {
            auto* c = new TMkEdit(fBox);
            data = c->Data();
            ed = c;
            breite = 250;
            break;
        }
        // Every type number not handled above ends up here and is edited as a date.
        default: {
            auto* c = new TMkDateEditEx(fBox);
            c->SetEmptyDate(true);
            data = c->Data();
            ed = c;
            breite = 90;
            break;
        }
        }
        ed->setObjectName(QStringLiteral("ed") + prop);
        if (b.LTyp_Nr() != mtBoolean)
            ed->setFont(fett);
        ed->setGeometry(150, y, breite, b.LTyp_Nr() == mtBoolean ? ed->sizeHint().height() : 21);
        // Disabling is what protects the value: Save() passes over disabled controls.
        ed->setEnabled(!b.fSchreibgeschuetzt);
        lb->setBuddy(ed);
        // The controls come into being while the form is already loading, so Loaded() and
        // Refresh() are called by hand. Both need the data source and property name set before.
        data->SetDataSource(fDs);
        data->SetPropName(prop);
        TMkDataControl::Of(ed)->Loaded();
        data->Refresh();
        // The next row starts 4 pixels below the control: from y = 6 and a height of 21 it goes on
        // at 31.
        y += ed->height() + 4;
    }
    fBox->setMinimumSize(150 + 262, y);
    const int wunsch = fScroll->y() + y + nbAbbrechen->sizeHint().height() + 14 + 12;
    TFormBase* main = TApplication::Instance().MainForm();
    // When the wanted height exceeds that of the main window, the dialog stays 100 pixels below
    // the latter and the rest is scrolled: 900 wanted with a main window of 700 gives 600.
    const int hoehe = main && main->height() < wunsch ? main->height() - 100 : wunsch;
    resize(2 * fScroll->x() + 412 + 24, hoehe);
    // The width may grow but not shrink; the height is fixed, since minimum and maximum are both
    // set to it.
    setMinimumWidth(width());
    setMinimumHeight(height());
    setMaximumHeight(height());
}

// Carries the contents of the controls over into the record through their data links. findChildren
// also returns labels and nested widgets, so the "ed" prefix picks out the attribute controls.
void TfmMerkmalD::Save()
{
    for (QWidget* w : fBox->findChildren<QWidget*>()) {
        if (!w->isEnabled() || !w->objectName().startsWith(u"ed"))
            continue;
        if (TMkDataControl* h = TMkDataControl::Of(w))
            h->data()->Restore();
    }
}

void TfmMerkmalD::FormShow()
{
    TFormBaseDetail::FormShow();
    // Set after the base FormShow, so that the fixed title wins over any caption set there.
    setWindowTitle(QStringLiteral("Merkmale"));
}

// ---------------------------------------------------------------- deleted flag

TFormBaseGeloeschtD::TFormBaseGeloeschtD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    cbGeloescht = new TMkCheckBox(QStringLiteral("Gelöscht"), this);
    cbGeloescht->setObjectName(QStringLiteral("cbGeloescht"));
    Buttonleiste()->insertWidget(3, cbGeloescht);
    // Takes over the event of the data source; dsAfterRead therefore passes the call on to the
    // base handler first.
    dsDataSource->onAfterRead = TNotifyEvent(this, &TFormBaseGeloeschtD::dsAfterRead);
}

void TFormBaseGeloeschtD::Create()
{
    // Tables of a family without the flag keep the box hidden and unbound.
    if (dsDataSource->RecClass() && GetPublishedPropInfo(dsDataSource->RecClass(), QStringLiteral("Geloescht"))) {
        // The box is bound before the base Create() runs, so that what the latter decides about
        // bound controls also reaches this one.
        cbGeloescht->Data()->SetDataSource(dsDataSource);
        cbGeloescht->Data()->SetFieldName(QStringLiteral("Geloescht"));
    }
    TFormCustomMerkmalDetail::Create();
    // The state left by the base Create() is kept as the upper limit for dsAfterRead, and the box
    // then stays hidden until a record is read. isHidden() is asked because isVisible() is false
    // for any child of a window not yet shown.
    fGeloeschtVis = !cbGeloescht->isHidden();
    fGeloeschtEn = cbGeloescht->isEnabled();
    cbGeloescht->setVisible(false);
    cbGeloescht->setEnabled(false);
    fUncheckGeloescht = false;
}

void TFormBaseGeloeschtD::dsAfterRead(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRead(sender);
    TRecord* rec = dsDataSource->GetDataRec();
    const TPropInfo* pi = stammProp(rec, "Geloescht");
    const bool geloescht = pi && GetOrdProp(TInstance(rec), pi) != 0;
    // The box appears only for a record that carries the flag. It can thus take the mark away,
    // while an ordinary record offers no way to set it here.
    cbGeloescht->setVisible(geloescht && fGeloeschtVis);
    cbGeloescht->setEnabled(geloescht && fGeloeschtEn);
}

// Finds the stored record that blocks a save by looking up the key of the typed record in the
// unique indexes in turn. The first other record found decides: true means that it is marked as
// deleted, and only then are keyNo and key filled. "vorhanden" is set in both cases.
bool TFormBaseGeloeschtD::VorhandenerRecIstGeloescht(uint8_t& keyNo, TKeyBuffer& key, QString* vorhanden)
{
    TRecord* rec = dsDataSource->GetDataRec();
    auto gefunden = stammNeu(rec);
    TTable* t = rec->GetTable();
    for (int i = 0; i < t->GetIndexCount(); ++i) {
        TIndex* x = t->GetIndex(i);
        // Only a unique index can refuse a record as a duplicate, so the others need no look.
        if (!x->GetUnique() || x->GetSegmentCount() < 1 || x->GetSegment(0)->fField->fDataType == 15)
            continue;
        TMkPB* pb = gefunden->GetPB();
        pb->SetKeyNo(int8_t(x->fNo));
        pb->SetStatusFilter({4});
        pb->keyBuffer() = rec->ExtractToKeyBuffer(uint8_t(x->fNo));
        pb->Curr();
        if (pb->status() != 0)
            continue;
        // A stored record finds itself by its own key: the collision is with another one.
        if (const TPropInfo* id = stammProp(rec, "ID"); id && GetOrdProp(TInstance(rec), id) != 0
            && GetOrdProp(TInstance(gefunden.get()), id) == GetOrdProp(TInstance(rec), id))
            continue;
        if (vorhanden)
            *vorhanden = gefunden->IdText();
        const TPropInfo* pi = stammProp(gefunden.get(), "Geloescht");
        const bool geloescht = pi && GetOrdProp(TInstance(gefunden.get()), pi) != 0;
        if (geloescht) {
            // The key is returned in the form's current order, not in that of the index where the
            // collision was found, because the form later loads the record through its own keyNo
            // and keyBuffer.
            keyNo = this->keyNo;
            key = gefunden->ExtractToKeyBuffer(keyNo);
        }
        return geloescht;
    }
    return false;
}

void TFormBaseGeloeschtD::Save()
{
    try {
        TFormCustomDetail::Save();
    } catch (const EMkError& e) {
        // Only status 5 on a table with the deleted flag is handled as a duplicate key; every
        // other error goes on to the caller unchanged.
        if (e.GetStatus() != 5 || !stammProp(dsDataSource->GetDataRec(), "Geloescht"))
            throw;
        DoppeltenSchluesselMelden();
    }
}

// Ends in an exception on each path: a validation error when the existing record is in use,
// otherwise the abort that DoSave() catches. On a yes, the key of the record to bring back has
// been stored before that.
void TFormBaseGeloeschtD::DoppeltenSchluesselMelden()
{
    uint8_t k = 0;
    TKeyBuffer key {};
    const QString id = dsDataSource->GetDataRec()->IdText();
    // The message names the record that holds the key, not the one typed: their names may differ.
    QString vorhanden;
    if (!VorhandenerRecIstGeloescht(k, key, &vorhanden))
        throw EValidationViolation(QStringLiteral("%1 existiert bereits.").arg(vorhanden.isEmpty() ? id : vorhanden));
    // The transaction is ended before the question appears, so it does not stay open while the
    // user thinks.
    AbortAnyTransaction();
    const QString frage = QStringLiteral("%1 ist bereits vorhanden, aber als gelöscht gekennzeichnet.").arg(id)
                          + QStringLiteral("\r\nReaktivieren?");
    if (VtlMessageDlg(frage, mtConfirmation, mbYesNo, 0) == mrYes) {
        // Only the wish and the key are noted here. The reload happens in DoSave(), after the
        // failed save has been unwound.
        fUncheckGeloescht = true;
        keyNo = k;
        keyBuffer = key;
    }
    AbortWithTransaction(QString());
}

// Wraps the base save to complete a reactivation. Both flags are reset first, so an answer given
// during an earlier attempt has no effect on this one.
void TFormBaseGeloeschtD::DoSave()
{
    fUncheckGeloescht = false;
    fReaktiviert = false;
    try {
        TFormCustomDetail::DoSave();
    } catch (const EAbortWithTransaction&) {
        // An abort without the wish to reactivate is none of this method's business and is passed
        // on.
        if (!fUncheckGeloescht)
            throw;
        AbortAnyTransaction();
        // The typed data is given up in favour of the stored record, so the form counts as
        // unchanged while LoadData replaces it.
        fDirtyData = false;
        SetModalResult(mrNone);
        LoadData(dmChange);
        // The mark is taken away only in the form. Setting the dirty flag again afterwards makes
        // the form count as changed, and the reactivation reaches the table with the next save.
        cbGeloescht->setChecked(false);
        fDirtyData = true;
        fUncheckGeloescht = false;
        fReaktiviert = true;
        // The exception is thrown on even after a successful reload, because nothing has been
        // saved yet and the caller must not go on as if it had.
        throw;
    }
}

// ---------------------------------------------------------------- next code

TFormBaseCode::TFormBaseCode(QWidget* owner) : TFormCustomMerkmalDetail(owner) { fCodeVorschlag = cvTabelle; }

// The last argument matters only for cvHaelfte and is fixed here, as this form knows no halves.
void TFormBaseCode::CodeVorschlagen() { ProposeNextCode(dsDataSource, fCodeVorschlag, false); }

TFormBaseGeloeschtCodeD::TFormBaseGeloeschtCodeD(QWidget* owner) : TFormBaseGeloeschtD(owner) { fCodeVorschlag = cvTabelle; }

void TFormBaseGeloeschtCodeD::CodeVorschlagen() { ProposeNextCode(dsDataSource, fCodeVorschlag, false); }

TFormBaseKuLiD::TFormBaseKuLiD(QWidget* owner) : TFormBaseGeloeschtD(owner) { fCodeVorschlag = cvHaelfte; }

// With halves the search stays within the form's own half whatever fCodeVorschlag says, since
// customers and vendors are numbered separately: customer 5 and vendor 5 can both exist.
void TFormBaseKuLiD::CodeVorschlagen() { ProposeNextCode(dsDataSource, fHaelften ? cvHaelfte : fCodeVorschlag, fFuerKunde); }

void TFormBaseKuLiD::Save()
{
    // The flag is written directly before saving, so the record lands in the half the form was
    // opened for. fHaelften may only be set for tables that publish "Fuer_Kunde", because the
    // property is used without a test.
    if (fHaelften) {
        TRecord* rec = dsDataSource->GetDataRec();
        SetOrdProp(TInstance(rec), stammProp(rec, "Fuer_Kunde"), fFuerKunde ? 1 : 0);
    }
    TFormBaseGeloeschtD::Save();
}

// ---------------------------------------------------------------- customer/vendor browse

TFormBaseKuLiB::TFormBaseKuLiB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    // The vendor half has its own filter beside fiStandard, so each half keeps its own key range.
    fiLieferant = new TMkFilter(this);
    fiLieferant->setObjectName(QStringLiteral("fiLieferant"));
    fiLieferant->SetDataSource(dsDataSource);
}

void TFormBaseKuLiB::SetfuerKunde(bool fuerKunde)
{
    fFuerKunde = fuerKunde;
    if (fuerKunde) {
        dsDataSource->SetFilter(fiStandard);
    } else {
        // The vendor filter takes over the record test of the standard one, so both halves hide
        // the same kinds of records. The handler is copied at this moment; one assigned to
        // fiStandard later is not picked up.
        fiLieferant->onFilter = fiStandard->onFilter;
        dsDataSource->SetFilter(fiLieferant);
    }
}

QString TFormBaseKuLiB::HaelftenSuffix() const
{
    if (!fHaelften)
        return QString();
    return fFuerKunde ? QStringLiteral(" - Kunden") : QStringLiteral(" - Lieferanten");
}

// The half has to reach the dialog before it loads, since it steers both the code proposal and the
// flag written on saving.
TFormBaseDetail* TFormBaseKuLiB::CreateDetail()
{
    TFormBaseDetail* d = TFormBaseGeloeschtB::CreateDetail();
    if (auto* kl = qobject_cast<TFormBaseKuLiD*>(d))
        kl->fFuerKunde = fFuerKunde;
    if (d)
        d->setWindowTitle(d->windowTitle() + HaelftenSuffix());
    return d;
}

void TFormBaseKuLiB::FormShow()
{
    TFormBaseGeloeschtB::FormShow();
    const QString suffix = HaelftenSuffix();
    // FormShow can run more than once for a window; the test keeps the suffix from being added
    // twice.
    if (!suffix.isEmpty() && !windowTitle().endsWith(suffix))
        setWindowTitle(windowTitle() + suffix);
}

// Narrows the list to one half by giving the filter a key range that starts with the flag. In an
// order that does not begin with "Fuer_Kunde" the range stays empty and the values of the base
// class remain.
void TFormBaseKuLiB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormBaseGeloeschtB::IndexInfo(keyNo, startSeg, keyBuffer);
    if (!fHaelften)
        return;
    TKeyBuffer haelfte {};
    AddBooleanKeySegment(haelfte, fFuerKunde);
    TMkFilter* f = fFuerKunde ? fiStandard : fiLieferant;
    if (FesterSchluesselBereich(f, dsDataSource->RecClass()->GetTable(), keyNo, QStringLiteral("Fuer_Kunde"), haelfte))
        FesterSchluesselIndexInfo(f, 1, startSeg, keyBuffer);
}

void TFormBaseKuLiB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    int startSeg = 0;
    TKeyBuffer k {};
    // Called for its side effect: it rebuilds the key range of the filter for this order. The test
    // for an empty range below would otherwise judge the range of the order used before.
    IndexInfo(keyNo, startSeg, k);
    TMkFilter* f = fFuerKunde ? fiStandard : fiLieferant;
    if (!fHaelften || f->GetKeyFilter()->GetIsEmpty()) {
        TFormBaseGeloeschtB::InitKey(keyNo, key, found);
        return;
    }
    // The list opens at the first possible key of the half instead of the start of the table.
    key = f->GetKeyFilter()->startKey;
    found = true;
}

void TFormBaseKuLiB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormBaseGeloeschtB::IndexName(keyNo, name, skip, isDefault);
    if (!fHaelften)
        return;
    // Only the orders behind the half can keep the other half out.
    TIndex* x = dsDataSource->RecClass()->GetTable()->GetIndexByNo(keyNo);
    skip = skip || !x || x->GetSegmentCount() < 2 || x->GetSegment(0)->fField->fName != u"Fuer_Kunde";
}

// Builds the key range of all records that share a fixed key prefix. On an index over "Fuer_Kunde"
// and "Code" with the prefix "customer" it runs from (1, smallest code) to (1, largest code).
// False means that the order does not fit and the range is empty.
bool FesterSchluesselBereich(TMkFilter* filter, TTable* table, int keyNo, const QString& feld, const TKeyBuffer& prefix,
                             int prefixSegs)
{
    TKeyFilter* range = filter->GetKeyFilter();
    // Both ends are cleared before the tests, so an early return cannot leave the range of a
    // previous order in force.
    ClearKeyBuffer(range->startKey);
    ClearKeyBuffer(range->endKey);
    TIndex* x = table ? table->GetIndexByNo(keyNo) : nullptr;
    if (!x || x->GetSegmentCount() < prefixSegs || x->GetSegment(0)->fField->fName.compare(feld, Qt::CaseInsensitive) != 0)
        return false;
    for (auto [kb, max] : {std::pair {&range->startKey, false}, std::pair {&range->endKey, true}}) {
        *kb = prefix;
        // The segments before prefixSegs are fixed by the prefix; only the ones behind it are
        // filled with their smallest or largest value.
        for (int16_t seg = int16_t(prefixSegs); seg < x->GetSegmentCount(); ++seg)
            TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), seg, *kb, max);
    }
    return true;
}

void FesterSchluesselIndexInfo(TMkFilter* filter, int prefixSegs, int& startSeg, TKeyBuffer& keyBuffer)
{
    if (filter->GetKeyFilter()->GetIsEmpty())
        return;
    // The fixed segments are skipped, so that what the user searches for applies to the first
    // segment behind them, while keyBuffer already carries the fixed part.
    startSeg = prefixSegs;
    keyBuffer = filter->GetKeyFilter()->startKey;
}

// ---------------------------------------------------------------- renumbering

bool CodesUmnummerieren(bool fuerKunde, TRecord* rec, const QString& frage)
{
    const QString text = frage.isEmpty()
                             ? QStringLiteral("Sollen die Codes so umnummeriert werden, dass Sortierung nach Code und nach "
                                              "Bezeichnung die gleiche Ordnung liefern(kann nur manuell rückgängig gemacht werden)?")
                             : frage;
    if (TFormBase::VtlMessageDlg(text, mtConfirmation, mbOKCancel, 0) != mrOk)
        return false;
    // True says that the user agreed, not that codes have changed: without a usable code index
    // CodesNeuVergeben returns quietly.
    CodesNeuVergeben(fuerKunde, rec);
    return true;
}

// Redistributes the existing codes so that code order equals name order: the first name gets the
// smallest code and so on, and gaps in the numbering remain. Zinn 10, Adler 20 and Kupfer 30
// become Adler 10, Kupfer 20 and Zinn 30.
void CodesNeuVergeben(bool fuerKunde, TRecord* rec)
{
    // The halves are recognised by the field in the table. Without it fuerKunde has no effect and
    // all records are renumbered together.
    const bool haelften = stammProp(rec, "Fuer_Kunde") != nullptr;
    TIndex* x = stammCodeIndex(rec, haelften);
    if (!x)
        return;
    auto r = stammNeu(rec);
    const TPropInfo* code = stammProp(r.get(), "Code");
    const TPropInfo* fk = stammProp(r.get(), "Fuer_Kunde");
    const TInstance inst(r.get());
    TMkPB* pb = r->GetPB();
    // Reads into r by half and code. Both are set anew on each call because the previous read has
    // overwritten the record. A hit in the other half counts as not found.
    auto lesen = [&](int32_t c, int16_t op) {
        if (fk)
            SetOrdProp(inst, fk, fuerKunde ? 1 : 0);
        SetOrdProp(inst, code, c);
        pb->SetKeyNo(int8_t(x->fNo));
        pb->keyBuffer() = r->ExtractToKeyBuffer(uint8_t(x->fNo));
        pb->Get(op);
        return pb->status() == 0 && (!fk || (GetOrdProp(inst, fk) != 0) == fuerKunde);
    };
    // All moves run in one transaction, so a failure on the way leaves no half-renumbered table
    // behind.
    BeginTransaction();
    try {
        pb->SetStatusFilter({4, 9});
        struct Eintrag {
            QString bezeichnung;
            int32_t code;
        };
        std::vector<Eintrag> paare;
        std::vector<int32_t> codes;
        // Reading starts at the smallest code and ends at the border of the half. The codes are
        // also kept in a list of their own, which stays in ascending order when the pairs are
        // sorted by name.
        for (bool ok = lesen(INT32_MIN, 9); ok; ok = (pb->Next(), pb->status() == 0 && (!fk || (GetOrdProp(inst, fk) != 0) == fuerKunde))) {
            const int32_t c = int32_t(GetOrdProp(inst, code));
            paare.push_back({TCodeProxy(r.get()).Bezeichnung(), c});
            codes.push_back(c);
        }
        // The stable sort leaves records with equal names in their code order, so running it again
        // does not swap them.
        std::stable_sort(paare.begin(), paare.end(),
                         [](const Eintrag& a, const Eintrag& b) { return ACSCompareStr(a.bezeichnung, b.bezeichnung) < 0; });
        // Where each code goes; the temporary code of a cycle is a free code of the valid range,
        // so the record layer accepts every intermediate write.
        std::map<int32_t, int32_t> nach;
        for (size_t i = 0; i < paare.size(); ++i)
            if (paare[i].code != codes[i])
                nach[paare[i].code] = codes[i];
        if (!nach.empty()) {
            // The reverse direction: for a code that has become free it names the record that
            // moves there. The targets are a permutation of the old codes, so each has exactly one
            // source.
            std::map<int32_t, int32_t> von;
            for (const auto& [alt, neu] : nach)
                von[neu] = alt;
            const std::set<int32_t> belegt(codes.begin(), codes.end());
            // Takes the smallest unused code from 1 up: with 1, 2 and 4 in use it is 3. One is
            // enough for all cycles, because each gives it back before the next begins.
            int32_t frei = 1;
            while (belegt.count(frei))
                ++frei;
            if (frei > 99999)
                throw EValidationViolation(QStringLiteral("Kein freier Code für die Umnummerierung vorhanden!"));
            // The record is read again under its old code before each write, as r is shared by all
            // moves. A record that has vanished meanwhile raises an exception, which undoes the
            // whole run.
            auto umschreiben = [&](int32_t alt, int32_t neu) {
                if (!lesen(alt, 5))
                    throw Exception(QStringLiteral("Code %1 wurde während der Umnummerierung entfernt.").arg(alt));
                SetOrdProp(inst, code, neu);
                r->Validate();
                pb->Update();
            };
            std::set<int32_t> erledigt;
            for (const auto& [start, ziel] : nach) {
                if (erledigt.count(start))
                    continue;
                // The cycle start steps aside; each record whose target became free follows.
                umschreiben(start, frei);
                erledigt.insert(start);
                int32_t luecke = start;
                // With the moves 10 to 30, 20 to 10 and 30 to 20 the start 10 is parked on 1. Then
                // 20 goes to 10 and 30 to 20, and the loop ends because the record for 30 is the
                // parked one.
                for (int32_t c = von.at(luecke); c != start; c = von.at(luecke)) {
                    umschreiben(c, luecke);
                    erledigt.insert(c);
                    luecke = c;
                }
                // The parked record takes the last gap, in the example 30, which frees the
                // temporary code again.
                umschreiben(frei, luecke);
                (void)ziel;
            }
        }
        EndTransaction();
    } catch (...) {
        // Undo first, then pass the error on, so that the caller can report it with no transaction
        // left open.
        AbortAnyTransaction();
        throw;
    }
}

// ---------------------------------------------------------------- references to other tables

namespace {
// Reads an enumeration value of the client by its ID. IDs up to 0 are answered without a read;
// that covers the -1 which StammEnumID returns for an unknown short code, so callers can pass its
// result on directly and get empty texts.
bool stammEnumLesen(TDDEnum& e, int32_t id)
{
    if (id <= 0)
        return false;
    e.SetDictionary(dbMandant);
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyId(id);
    e.GetPB()->Curr();
    return e.GetPB()->status() == 0;
}
} // namespace

QString StammEnumKurz(int32_t id)
{
    TDDEnum e;
    return stammEnumLesen(e, id) ? e.GetShort().trimmed() : QString();
}

std::pair<QString, QString> StammEnumKurzUndText(int32_t id)
{
    TDDEnum e;
    return stammEnumLesen(e, id) ? std::pair {e.GetShort().trimmed(), e.GetText().trimmed()} : std::pair<QString, QString> {};
}

QString StammEnumText(int32_t id)
{
    TDDEnum e;
    return stammEnumLesen(e, id) ? e.GetText().trimmed() : QString();
}

namespace {

// Opens a selection list by keyboard from a plain edit. The object is a child of the edit and is
// deleted together with it, so nobody has to keep the pointer.
class TStammAuswahlTaste : public QObject {
public:
    TStammAuswahlTaste(QLineEdit* edit, std::function<void()> waehlen) : QObject(edit), fEdit(edit), fWaehlen(std::move(waehlen))
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == fEdit && event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // F4 and Alt+Down are the usual keys for dropping down a combo box. Returning true
            // afterwards keeps the key from the edit itself.
            if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
                TApplication::Instance().Guard(fEdit, fWaehlen);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* fEdit;
    std::function<void()> fWaehlen;
};

} // namespace

void StammAuswahlTaste(QLineEdit* edit, std::function<void()> waehlen)
{
    new TStammAuswahlTaste(edit, std::move(waehlen));
}

// Shows the list at the control, positioned at the given key, and returns the chosen record, which
// then belongs to the caller; null when the user cancels.
std::unique_ptr<TRecord> StammListeWaehlen(TFormCustomBrowse* liste, QWidget* bei, int8_t keyNo, const TKeyBuffer& key)
{
    liste->SetKeyNo(keyNo);
    liste->SetKeyBuffer(key);
    if (liste->ShowModalByKeySelect(QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size())) != mrOk)
        return nullptr;
    return liste->CreateSelectedRec();
}

// Builds a row with a one-letter code and a label that spells out its meaning. The edit is not
// bound to the data source, so "geaendert" is the caller's chance to take over the value.
TMkEdit* StammEnumFeld(TFormCustomDetail* form, QFormLayout* layout, const char* name, const QString& caption, int32_t base, QLabel*& text,
                       std::function<void()> geaendert)
{
    auto* zeile = new QWidget(form->pnClient);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* e = new TMkEdit(zeile);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(1);
    e->setMaximumWidth(50);
    StammGross(e);
    auto* t = new QLabel(zeile);
    t->setObjectName(QString::fromLatin1(name) + QStringLiteral("Text"));
    text = t;
    hl->addWidget(e);
    hl->addWidget(t, 1);
    auto* l = new QLabel(caption, form->pnClient);
    l->setBuddy(e);
    layout->addRow(l, zeile);
    // Shared by typing and choosing: setText() does not emit textEdited, so a choice from the list
    // would otherwise neither mark the form as changed nor update the label. "geaendert" runs last
    // and finds both done.
    const auto neu = [form, e, t, base, geaendert = std::move(geaendert)] {
        form->SetDirtyData(true);
        t->setText(StammEnumText(StammEnumID(base, e->text())));
        if (geaendert)
            geaendert();
    };
    QObject::connect(e, &QLineEdit::textEdited, form, neu);
    StammEnumAuswahl(e, base, neu);
    return e;
}

void StammEnumAuswahl(QLineEdit* edit, int32_t base, std::function<void()> gewaehlt)
{
    StammAuswahlTaste(edit, [edit, base, gewaehlt = std::move(gewaehlt)] {
        // A read-only edit still receives key presses, so the list has to be refused here.
        if (!edit->isEnabled() || edit->isReadOnly())
            return;
        // The values are read from the client's own enumerations, whichever catalogue was set.
        TDictionary* const katalog = CatalogueDictionary();
        SetCatalogueDictionary(dbMandant);
        // The previous catalogue is restored on every way out, including the early return after a
        // cancel and an exception from the list.
        const auto zurueck = qScopeGuard([katalog] { SetCatalogueDictionary(katalog); });
        std::unique_ptr<TfmEnumB> liste(TfmEnumB::CreateAsEnumSelect(edit->window(), bsSelectCombo, base));
        int8_t k = 0;
        TKeyBuffer key {};
        // The list opens at the short code already typed.
        TDDEnum::MakeKeyBaseShort(k, key, edit->text().trimmed(), base);
        const std::unique_ptr<TRecord> wahl = StammListeWaehlen(liste.get(), edit, k, key);
        auto* e = dynamic_cast<TDDEnum*>(wahl.get());
        if (!e)
            return;
        edit->setText(e->GetShort().trimmed());
        if (gewaehlt)
            gewaehlt();
    });
}

// The ID is the base plus the ordinal of the value: base 500 and ordinal 2 give 502. The short
// code found is compared once more with the one sought, ignoring case, and -1 means that there is
// none.
int32_t StammEnumID(int32_t base, const QString& kurz)
{
    const QString k = kurz.trimmed().toUpper();
    TDDEnum e;
    e.SetDictionary(dbMandant);
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyBaseShort(base, k);
    e.GetPB()->Curr();
    return e.GetPB()->status() == 0 && e.GetShort().trimmed().toUpper() == k ? e.GetOrdinal() + base : -1;
}

// Null covers an ID of 0, a missing class, a class without the ID property and a failed read
// alike. The read uses index 0, so that index must lie over the field named by idName.
std::unique_ptr<TRecord> StammRecordZuID(TRecordClass cls, int32_t id, const char* idName)
{
    if (!cls || id == 0)
        return nullptr;
    std::unique_ptr<TRecord> r(cls->Create());
    const TPropInfo* pi = GetPublishedPropInfo(cls, QString::fromLatin1(idName));
    if (!pi)
        return nullptr;
    SetOrdProp(TInstance(r.get()), pi, id);
    TMkPB* pb = r->GetPB();
    pb->SetKeyNo(0);
    pb->keyBuffer() = r->ExtractToKeyBuffer(0);
    pb->SetStatusFilter({4});
    pb->Get(5);
    if (pb->status() != 0)
        return nullptr;
    return r;
}

namespace {

// Lets the short name follow the name for as long as the user has not given it a text of its own.
// With a length of 5, "Bau" and "BAU" become "BAUM" when an m is typed; a short name "BX" stays.
class TKurzFolgt : public QObject {
public:
    TKurzFolgt(QLineEdit* name, QLineEdit* kurz, int laenge) : QObject(name), fName(name), fKurz(kurz), fLaenge(laenge)
    {
        name->installEventFilter(this);
        connect(name, &QLineEdit::textEdited, this, [this](const QString& t) {
            // The short name is compared with what the previous text would have produced, not the
            // new one. fGemerkt therefore has to be updated after the comparison.
            if (fKurz->text().trimmed() == fGemerkt.trimmed().toUpper().left(fLaenge))
                fKurz->setText(t.toUpper().left(fLaenge));
            fGemerkt = t;
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Loading a record changes the name without textEdited, so the text to compare with is
        // fetched anew whenever the field gets the focus.
        if (watched == fName && event->type() == QEvent::FocusIn)
            fGemerkt = fName->text();
        return false;
    }

private:
    QLineEdit* fName;
    QLineEdit* fKurz;
    int fLaenge;
    QString fGemerkt;
};

} // namespace

void StammKurzFolgtName(QLineEdit* name, QLineEdit* kurz, int laenge) { new TKurzFolgt(name, kurz, laenge); }

TMkCheckBox* StammHaken(TFormCustomDetail* f, QFormLayout* l, const char* feld, const char* name, const char* caption)
{
    auto* c = new TMkCheckBox(QString::fromUtf8(caption), f->pnClient);
    c->setObjectName(QString::fromLatin1(name));
    c->Data()->SetDataSource(f->dsDataSource);
    c->Data()->SetFieldName(QString::fromLatin1(feld));
    // clicked comes from the user's action and not from setChecked(), so filling the box from a
    // record does not mark the form as changed.
    QObject::connect(c, &QCheckBox::clicked, f, [f] { f->SetDirtyData(true); });
    l->addRow(QString(), c);
    return c;
}

// Builds the row for a reference to another table: an edit for the code and, if the definition can
// supply a name, a read-only field beside it. The edit events lead to Aufloesen and Waehlen, which
// change the record behind the reference.
TStammVerweis::TStammVerweis(TFormCustomDetail* form, QFormLayout* layout, const char* name, const QString& caption,
                             const char* idFeld, const TDef& def, int laenge)
    : QObject(form), fForm(form), fIdFeld(QString::fromLatin1(idFeld)), fDef(def)
{
    setObjectName(QString::fromLatin1(name) + QStringLiteral("Verweis"));
    auto* zeile = new QWidget(form->pnClient);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edit = new TMkSpeedEdit(zeile);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(laenge);
    // The width follows the code length but never falls below 70: length 5 gives 90, length 3
    // would give 66 and is raised to 70.
    edit->setMaximumWidth(std::max(70, 12 * laenge + 30));
    hl->addWidget(edit);
    if (def.name) {
        beschreibung = new TMkEdit(zeile);
        beschreibung->setObjectName(QString::fromLatin1(name) + QStringLiteral("Bez"));
        beschreibung->setReadOnly(true);
        beschreibung->setFocusPolicy(Qt::NoFocus);
        hl->addWidget(beschreibung, 1);
    } else {
        hl->addStretch(1);
    }
    label = new QLabel(caption, form->pnClient);
    label->setBuddy(edit);
    layout->addRow(label, zeile);
    StammGross(edit);
    connect(edit, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    edit->onGetRecClass = [this](QObject*, TRecordClass& cls) { cls = fDef.recClass; };
    // The text is trimmed and put in upper case just as in Aufloesen, so the list and the direct
    // lookup search with the same key.
    edit->onGetKey = [this](QObject*, int8_t& keyNo, TKeyBuffer& key) { fDef.key(edit->text().trimmed().toUpper(), keyNo, key); };
    edit->onGetBrowseClass = [this](QObject*, TFormClass& cls) {
        if (fDef.browse)
            cls = fDef.browse();
    };
    edit->OnExit = TNotifyEvent(this, this, [this](QObject*) {
        // An empty text is resolved even if it was empty before, so the ID in the record is sure
        // to be cleared. nachAenderung runs on every exit and must therefore cope with an
        // unchanged record.
        TApplication::Instance().Guard(fForm, [this] {
            // An unchanged text keeps its record; leaving the field still counts.
            if (edit->text().trimmed() != fGezeigt || edit->text().trimmed().isEmpty())
                Aufloesen(true);
            if (nachAenderung)
                nachAenderung();
        });
    });
    edit->onSelect = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(fForm, [this] {
            if (Waehlen() && nachAenderung)
                nachAenderung();
        });
    });
}

// Brings the fields in line with fRec; a typed text that led to no record disappears. The text is
// then the base for recognising the next change.
void TStammVerweis::anzeigenRec()
{
    edit->setText(fRec ? fDef.code(fRec.get()).trimmed() : QString());
    // Read back from the edit because setText() cuts a code at the maximum length; comparing with
    // the uncut code would report a change on every exit.
    fGezeigt = edit->text();
    edit->RememberText();
    edit->setModified(false);
    if (beschreibung)
        beschreibung->setText(fRec && fDef.name ? fDef.name(fRec.get()).trimmed() : QString());
}

// Fetches the referenced record for the ID in the data record and shows it. It writes nothing back
// and does not mark the form as changed, so it suits the loading of a form.
void TStammVerweis::Anzeigen()
{
    TRecord* rec = (quelle ? quelle : fForm->dsDataSource)->GetDataRec();
    const TPropInfo* pi = rec ? GetPublishedPropInfo(rec->ClassType(), fIdFeld) : nullptr;
    fRec = pi ? StammRecordZuID(fDef.recClass, int32_t(GetOrdProp(TInstance(rec), pi)), fDef.idName) : nullptr;
    anzeigenRec();
}

// The one place where a new record is shown and its ID written at once. It takes ownership, which
// ends the life of the previous record and makes pointers to it invalid.
void TStammVerweis::Setzen(std::unique_ptr<TRecord> rec)
{
    fRec = std::move(rec);
    anzeigenRec();
    Schreiben();
}

// Turns the typed code into a record: an empty text clears the reference, a match is taken over,
// and otherwise the list opens if browse allows it, or the reference is cleared. The returned
// pointer still belongs to the reference.
TRecord* TStammVerweis::Aufloesen(bool browse)
{
    // Runs before the text is read and the key built, so the hook can still influence both.
    if (vorAufloesen)
        vorAufloesen();
    if (edit->text().trimmed().isEmpty()) {
        Setzen(nullptr);
        return nullptr;
    }
    std::unique_ptr<TRecord> r(fDef.recClass->Create());
    int8_t keyNo = 0;
    TKeyBuffer key {};
    fDef.key(edit->text().trimmed().toUpper(), keyNo, key);
    if (ReadSelectRecord(r.get(), keyNo, ShortenSelectKey(r->GetTable(), keyNo, key)) == 0) {
        Setzen(std::move(r));
        return fRec.get();
    }
    if (browse && fDef.browse)
        return Waehlen();
    Setzen(nullptr);
    return nullptr;
}

TRecord* TStammVerweis::Waehlen()
{
    if (!edit->SelectRecord(srSelectCombo) || !edit->SelectedRecord()) {
        // After a cancel the previous record stays and its code replaces what was typed. A
        // non-null result therefore does not prove that something new was chosen.
        anzeigenRec();
        return fRec.get();
    }
    // A copy is taken because fRec owns its record, while the selected one stays with the edit.
    Setzen(std::unique_ptr<TRecord>(edit->SelectedRecord()->CreateCopy()));
    fForm->SetDirtyData(true);
    return fRec.get();
}

void TStammVerweis::Schreiben()
{
    TRecord* rec = (quelle ? quelle : fForm->dsDataSource)->GetDataRec();
    if (!rec)
        return;
    // A callback replaces the standard way completely and also has to deal with null, which stands
    // for a cleared reference.
    if (schreiben) {
        schreiben(fRec.get(), rec);
        return;
    }
    const TPropInfo* pi = GetPublishedPropInfo(rec->ClassType(), fIdFeld);
    const TPropInfo* id = fRec ? GetPublishedPropInfo(fRec->ClassType(), QString::fromLatin1(fDef.idName)) : nullptr;
    // No record is stored as ID 0, which StammRecordZuID in turn reads as "none".
    if (pi)
        SetOrdProp(TInstance(rec), pi, id ? GetOrdProp(TInstance(fRec.get()), id) : 0);
}

// ---------------------------------------------------------------- records of one owner

void TFormEigentuemerB::SetEigentuemer(const QString& feld, int32_t id, const QString& text)
{
    // Ties the list to one owner and switches to the first order that begins with the owner field.
    // The key range itself is built later by IndexInfo, so the record class must be set, but no
    // data needs to be loaded yet.
    fHat = true;
    fFeld = feld;
    fID = id;
    fText = text;
    TTable* t = dsDataSource->RecClass()->GetTable();
    for (int i = 0; i < t->GetIndexCount(); ++i)
        if (TIndex* x = t->GetIndex(i); x && eigenerIndex(x->fNo)) {
            SetKeyNo(int8_t(x->fNo));
            return;
        }
}

bool TFormEigentuemerB::eigenerIndex(int keyNo) const
{
    TIndex* x = dsDataSource->RecClass()->GetTable()->GetIndexByNo(keyNo);
    // An index over the owner field alone is not accepted, since it would give the owner's records
    // no order among themselves.
    return x && x->GetSegmentCount() > 1 && x->GetSegment(0)->fField->fName == fFeld;
}

void TFormEigentuemerB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    if (!fHat)
        return;
    TKeyBuffer e {};
    AddLongintKeySegment(e, fID);
    // The range covers all keys that begin with the owner's ID, and the search starts at the
    // segment behind it. In an order without the owner field the range stays empty.
    if (FesterSchluesselBereich(fiStandard, dsDataSource->RecClass()->GetTable(), keyNo, fFeld, e))
        FesterSchluesselIndexInfo(fiStandard, 1, startSeg, keyBuffer);
}

void TFormEigentuemerB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    int startSeg = 0;
    TKeyBuffer k {};
    // Builds the key range for this order first; the test that follows and the start key both
    // depend on it.
    IndexInfo(keyNo, startSeg, k);
    if (fiStandard->GetKeyFilter()->GetIsEmpty()) {
        TFormCustomBrowse::InitKey(keyNo, key, found);
        return;
    }
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

void TFormEigentuemerB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    if (!fHat)
        return;
    const bool eigener = eigenerIndex(keyNo);
    // Orders that do not begin with the owner field are not offered, because no key range could
    // keep out the records of other owners there.
    skip = skip || !eigener;
    isDefault = eigener;
}

TFormBaseDetail* TFormEigentuemerB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    // The mode is appended to the saved caption on every load.
    if (d && fHat && !fText.isEmpty() && !d->saveCaption().contains(QStringLiteral(" für ")))
        d->SetSaveCaption(d->saveCaption() + QStringLiteral(" für ") + fText);
    return d;
}

void TFormEigentuemerB::FormShow()
{
    TFormCustomBrowse::FormShow();
    if (fHat && !fText.isEmpty() && !windowTitle().contains(QStringLiteral(" für ")))
        setWindowTitle(windowTitle() + QStringLiteral(" für ") + fText);
}

void TFormEigentuemerB::RefreshData()
{
    TFormCustomBrowse::RefreshData();
    // The form that opened the list is told after the refresh, so it reads the new state.
    AenderungMelden();
}

void TFormEigentuemerB::FormClose(TCloseAction& action)
{
    // Told before the base class closes the list, while this window is certain to be still intact
    // for the receiver.
    AenderungMelden();
    TFormCustomBrowse::FormClose(action);
}

void TFormEigentuemerB::AenderungMelden()
{
    if (fDependentOwner)
        fDependentOwner->ChangeDependent(this);
}

void NichtVerfuegbar(const QString& was)
{
    UiServices().MessageDlg(QStringLiteral("\"%1\" ist in dieser Version noch nicht verfügbar.").arg(was), mtInformation, mbOKOnly, 0);
}

// Asked before a dialog is opened: the message to the user has already been shown when false comes
// back, so the caller only has to stop.
bool DetailVorhanden(TFormBaseBrowse* browse, const QString& was)
{
    if (!browse->GetDetailClass().IsNull())
        return true;
    NichtVerfuegbar(was);
    return false;
}

void PartnerAdressSpalten(TFormCustomBrowse* browse)
{
    browse->lvData->onGetText = TGetTextEvent(browse, browse, [](QObject*, void* instance, int col, QString& text) {
        // Only columns 3, 4 and 6 come from the address; the others keep the text they were given.
        // A row without an address shows them empty.
        if (col != 3 && col != 4 && col != 6)
            return;
        auto* rec = static_cast<TRecord*>(instance);
        const TPropInfo* pi = GetPublishedPropInfo(rec->ClassType(), QStringLiteral("Adresse_ID"));
        // The address is read anew for each of these cells, so the display follows changes to it
        // at the price of one read per cell.
        auto a = pi ? StammRecordZuID(TBaseAdresse::StaticClass(), int32_t(GetOrdProp(TInstance(rec), pi))) : nullptr;
        auto* ad = static_cast<TBaseAdresse*>(a.get());
        text = !ad ? QString() : col == 3 ? ad->LFirmenname_2().trimmed() : col == 4 ? ad->LStrasse().trimmed() : ad->LOrt().trimmed();
    });
}

QAction* ListenBefehl(TFormCustomBrowse* browse, const QString& text, const char* name, const QKeySequence& taste,
                      std::function<void()> click)
{
    auto* a = new QAction(text, browse);
    a->setObjectName(QString::fromLatin1(name));
    if (!taste.isEmpty()) {
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only if its action belongs to a widget of the active window. The action
        // is therefore added to the list itself as well as to the menu, which is not on screen
        // most of the time.
        browse->addAction(a);
    }
    browse->pmCommand->addAction(a);
    QObject::connect(a, &QAction::triggered, browse, [browse, click] { TApplication::Instance().Guard(browse, click); });
    return a;
}

// Frame for small tool dialogs: derived forms put their fields into fFelder, above the buttons.
// The OK button and F12 lead to Ausfuehren, the other button and Escape to Abbrechen. No modal
// result is set here, so closing the dialog is up to those methods.
TFormWerkzeugD::TFormWerkzeugD(QWidget* owner, const QString& abbrechen) : TFormBaseDetail(owner)
{
    auto* v = new QVBoxLayout(this);
    fFelder = new QVBoxLayout;
    v->addLayout(fFelder);
    auto* h = new QHBoxLayout;
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbAbbrechen = new QPushButton(abbrechen, this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    h->addStretch(1);
    h->addWidget(nbOk);
    h->addWidget(nbAbbrechen);
    v->addLayout(h);
    auto ausfuehren = [this] { TApplication::Instance().Guard(this, [this] { Ausfuehren(); }); };
    connect(nbOk, &QPushButton::clicked, this, ausfuehren);
    connect(nbAbbrechen, &QPushButton::clicked, this, [this] { Abbrechen(); });
    QAction* miOk = NewAction(QStringLiteral("miOk"), QStringLiteral("OK"));
    miOk->setShortcut(Qt::Key_F12);
    addAction(miOk);
    connect(miOk, &QAction::triggered, this, ausfuehren);
    QAction* esc = NewAction(QStringLiteral("miAbbrechen"), QStringLiteral("Abbrechen"));
    esc->setShortcut(Qt::Key_Escape);
    addAction(esc);
    connect(esc, &QAction::triggered, this, [this] { Abbrechen(); });
}
