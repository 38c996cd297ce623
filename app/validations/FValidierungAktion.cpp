/*
 * Edits the actions of one rule and lists them. The detail form has one page per group of action
 * kinds, and FAktionsart decides which page is shown, checked and stored. Most fields are not
 * bound: nachLesen fills them from the record, vorSchreiben writes back those of the current kind,
 * and the initialisation value and index parameters follow after the write, when the action has an
 * id. An initialisation may aim at another table than the watched one; it then names an index,
 * whose segments fix the number and types of the parameters. Database, table and index depend on
 * each other, and anpassen brings the controls in line after a change. Both forms must be given
 * their rule through SetTabellenvalid before they are shown.
 */
#include "app/validations/FValidierungAktion.h"

#include "app/validations/ValidierungFormeln.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FormelEditor.h"
#include "base/dialogs/IndexB.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Formula.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/QuorvelsUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtGui/QAction>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

using namespace ValidierungFormeln;

namespace {

// The values are page numbers of nbSeiten, so their order must match the order in which the
// constructor calls seite().
enum TSeite { sEmail, sExtern, sOEM, sAnzeige, sInitialisierung };

// Related kinds share a page: plain display and abort, for example, both use the display text.
// Both mail kinds arrive at the default branch.
TSeite SeiteVon(TAktionsart art)
{
    switch (art) {
    case aaExtern:
        return sExtern;
    case aaOEM:
        return sOEM;
    case aaAnzeige:
    case aaAbbruchMitAnzeige:
        return sAnzeige;
    case aaInitialisierung:
    case aaInitMitAnzeige:
        return sInitialisierung;
    default:
        return sEmail;
    }
}

bool IstEmail(TAktionsart art) { return art == aaEmailSMTP || art == aaEmailMAPI; }
bool IstInit(TAktionsart art) { return art == aaInitialisierung || art == aaInitMitAnzeige; }
bool IstAnzeige(TAktionsart art) { return art == aaAnzeige || art == aaAbbruchMitAnzeige; }

// A formula inside a text stands without the editor's leading "=".
QString Abschnitt(const QString& formel)
{
    // "= Name" becomes "Name"; a text without the sign is just trimmed.
    const QString t = formel.trimmed();
    return t.startsWith(u'=') ? t.mid(1).trimmed() : t;
}

// A stored text ends at its first NUL (a new record's text fields hold nothing but NULs).
QString Gekuerzt(const QString& t)
{
    // "abc" followed by NULs gives "abc", and a field of nothing but NULs gives an empty text. The
    // isEmpty tests in nachLesen depend on this, because trimming alone would leave the NULs
    // standing.
    const qsizetype nul = t.indexOf(QChar(0));
    return (nul < 0 ? t : t.left(nul)).trimmed();
}

} // namespace

std::unique_ptr<TTabellenvalidierung> TabellenvalidierungZuID(int32_t id)
{
    // Ownership passes from the general record pointer to the typed one; the cast fits because the
    // lookup is made with this very record class. A null result stays null, and the forms check
    // for that.
    std::unique_ptr<TRecord> r = StammRecordZuID(TTabellenvalidierung::StaticClass(), id);
    return std::unique_ptr<TTabellenvalidierung>(static_cast<TTabellenvalidierung*>(r.release()));
}

namespace ValidierungAktionen {

QString ArtText(TAktionsart art)
{
    // The position in the list is the numeric value of the kind, so the texts must follow the
    // order of TAktionsart. Positions 0 and 3 both read "E-Mail", which makes the text unfit for
    // finding the kind again. A value beyond the list gives an empty text.
    static const QStringList texte =
        QStringLiteral("E-Mail|Extern|OEM|E-Mail|Anzeige|Abbruch|Initialisierung|Initialisierung mit Anzeige").split(u'|');
    return texte.value(int(art));
}

TDetailMode Oeffnungsmodus(TAktionsart art, TDetailMode gewuenscht)
{
    // A wish to change an aaInitialisierung action becomes viewing unless the internal
    // administrator is at work; other wishes pass through. For aaInitMitAnzeige the mode stays,
    // and anpassen locks the controls instead.
    return gewuenscht == dmChange && art == aaInitialisierung && !InternerAdmin ? dmView : gewuenscht;
}

} // namespace ValidierungAktionen

// ---------------------------------------------------------------- lists of one rule

TValidierungTeilB::~TValidierungTeilB() = default;

void TValidierungTeilB::SetTabellenvalid(int32_t regelID) { FTabellenvalid = TabellenvalidierungZuID(regelID); }

// Limits the list to one rule by fixing the key range of the chosen index. That works just for an
// index that leads with the rule's id and has a further segment to sort by; with others the method
// returns and sets no range.
void TValidierungTeilB::BereichSetzen(int keyNo)
{
    TTable* t = dsDataSource->RecClass() ? dsDataSource->RecClass()->GetTable() : nullptr;
    TIndex* idx = t ? t->GetIndexByNo(keyNo) : nullptr;
    if (!idx || idx->GetSegmentCount() < 2 || idx->GetSegment(0)->fField->fName.compare(u"Tabellenvalid_ID", Qt::CaseInsensitive) != 0)
        return;
    // No rule yet: the set of the rule 0, which is empty.
    std::unique_ptr<TRecord> satz = RegelSatz(FTabellenvalid ? FTabellenvalid->fID : 0);
    // The record from RegelSatz carries the rule's id, and the key is extracted from it, so the
    // derived class does not need to know how the key is laid out.
    FesterBereich(t, keyNo, [&](TKeyBuffer& kb) { satz->ExtractToKeyBuffer(keyNo, kb); });
}

// ---------------------------------------------------------------- action detail

TfmAktionD::TfmAktionD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmAktionD"));
    setWindowTitle(QStringLiteral("Aktion"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TValidierungAktion::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    auto* kopf = new QFormLayout;
    v->addLayout(kopf);
    edCode = StammTextFeld<TMkEdit>(this, kopf, "Code", "edCode", "Code:", 10);
    cbAktionsart = new QComboBox(pnClient);
    cbAktionsart->setObjectName(QStringLiteral("cbAktionsart"));
    kopf->addRow(QStringLiteral("Aktionsart:"), cbAktionsart);
    // activated fires for a choice by the user but not for setCurrentIndex, so artenFuellen can
    // select the stored kind without marking the form changed.
    connect(cbAktionsart, &QComboBox::activated, this, [this](int pos) {
        artGewaehlt(pos);
        SetDirtyData(true);
    });
    nbSeiten = new QStackedWidget(pnClient);
    nbSeiten->setObjectName(QStringLiteral("nbSeiten"));
    v->addWidget(nbSeiten, 1);
    // Appends a page and returns its layout. The calls below must stay in the order of TSeite, as
    // the stack numbers its pages by insertion.
    const auto seite = [this](const char* name) {
        auto* w = new QWidget(nbSeiten);
        w->setObjectName(QString::fromLatin1(name));
        nbSeiten->addWidget(w);
        return new QFormLayout(w);
    };
    // Builds an unbound formula field: limited length, editor button, and a change mark both for
    // typing and for a result from the editor. The objects handed in should match those Validate
    // uses for the same field, or the editor would accept formulas that are refused on saving.
    const auto formelFeld = [this](QFormLayout* l, const char* name, const char* caption, int laenge, TObjekte objekte,
                                   TSelOptions optionen = DefaultSelOptions) {
        auto* e = new QLineEdit(l->parentWidget());
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        l->addRow(QString::fromUtf8(caption), e);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        FormelEllipse(e, this, std::move(objekte), [this] { SetDirtyData(true); }, optionen);
        return e;
    };
    // Objects of the watched table alone; the list is built when it is called, so it follows the
    // rule read last.
    const TObjekte regel = [this](TFormula& f) { regelObjekte(f, false, false); };

    QFormLayout* l = seite("tsEmail");
    edEmpfaenger = formelFeld(l, "edEmpfaenger", "Empfänger:", 200, regel);
    edBetreff = formelFeld(l, "edBetreff", "Betreff:", 200, regel);
    meInhalt = new QPlainTextEdit(l->parentWidget());
    meInhalt->setObjectName(QStringLiteral("meInhalt"));
    meInhalt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meInhalt->setTabChangesFocus(false);
    l->addRow(meInhalt);
    connect(meInhalt, &QPlainTextEdit::textChanged, this, [this] {
        // The memo holds at most what the field stores.
        if (meInhalt->toPlainText().size() > 4096) {
            QTextCursor c = meInhalt->textCursor();
            // setPlainText raises textChanged again. The nested call finds 4096 characters, not
            // more, and so does not cut a second time.
            meInhalt->setPlainText(meInhalt->toPlainText().left(4096));
            meInhalt->setTextCursor(c);
        }
        // nachLesen also triggers this signal; the focus test keeps loading from counting as a
        // change.
        if (meInhalt->hasFocus())
            SetDirtyData(true);
    });
    nbFormel = new QPushButton(QStringLiteral("&Formel..."), l->parentWidget());
    nbFormel->setObjectName(QStringLiteral("nbFormel"));
    nbFormel->setAutoDefault(false);
    l->addRow(nbFormel);
    connect(nbFormel, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { formelImText(); }); });

    l = seite("tsExtern");
    edExternesProgramm = formelFeld(l, "edExternesProgramm", "Externes Programm:", 200, regel);
    edProgrammParameter = formelFeld(l, "edProgrammParameter", " Programmparameter:", 200, regel);

    l = seite("tsOEM");
    cbOEMName = new QComboBox(l->parentWidget());
    cbOEMName->setObjectName(QStringLiteral("cbOEMName"));
    cbOEMName->setEditable(true);
    // Without the services object the list stays empty, and Validate then reports that no OEM
    // action is configured.
    if (TVeltaraServices* s = TVeltaraServices::Instance())
        for (int i = 0; i < s->OEMNameList().Count(); ++i)
            cbOEMName->addItem(s->OEMNameList().Get(i));
    l->addRow(QStringLiteral("OEM- Name:"), cbOEMName);
    // setEditText in nachLesen raises this signal too, hence the focus test.
    connect(cbOEMName, &QComboBox::currentTextChanged, this, [this] {
        if (cbOEMName->hasFocus())
            SetDirtyData(true);
    });
    edOEMParameter = formelFeld(l, "edOEMParameter", "OEM- Parameter:", 200, regel);

    l = seite("tsAnzeige");
    edAnzeigetext = formelFeld(l, "edAnzeigetext", "Anzeigetext:", 4096, regel);

    l = seite("tsInitialisierung");
    edInitDatenbank = StammTextFeld<TMkEdit>(this, l, "InitialisierungsDB", "edInitDatenbank", "Datenbank:", 20);
    edInitTabelle = StammTextFeld<TMkEdit>(this, l, "InitialisierungsTab", "edInitTabelle", "Tabelle:", 20);
    connect(edInitDatenbank, &QLineEdit::editingFinished, this, [this] { initDatenbankGeaendert(); });
    connect(edInitTabelle, &QLineEdit::editingFinished, this, [this] { initTabelleGeaendert(); });
    DatenbankAuswahl(edInitDatenbank, [this] {
        SetDirtyData(true);
        initDatenbankGeaendert();
    });
    TabellenAuswahl(
        edInitTabelle, [this] { return FDictionaryInit; },
        [this] {
            SetDirtyData(true);
            initTabelleGeaendert();
        });
    edInitIndexNo = StammTextFeld<TMkEdit>(this, l, "InitIndexNo", "edInitIndexNo", "Index Nr.:", 4);
    // The minus sign is allowed for -1, which stands for no index. An empty field or a lone "-"
    // also passes here; segmentTypenBerechnen treats both as no number.
    edInitIndexNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edInitIndexNo));
    lbInitIndexName = new QLabel(l->parentWidget());
    lbInitIndexName->setObjectName(QStringLiteral("lbInitIndexName"));
    l->addRow(QString(), lbInitIndexName);
    // The comparison with FIndexText keeps the parameters when the user merely passes through the
    // field.
    connect(edInitIndexNo, &QLineEdit::editingFinished, this, [this] { indexGeaendert(edInitIndexNo->text().trimmed() != FIndexText); });
    StammAuswahlTaste(edInitIndexNo, [this] { indexWaehlen(); });
    // The field to initialise is a writable property path, never a computed value.
    edInitFeld = formelFeld(l, "edInitFeld", "Initialisierungsfeld:", 250, [this](TFormula& f) { feldObjekte(f); },
                            SelOpt(soObjects) | SelOpt(soProps) | SelOpt(soRelProps) | SelOpt(soSimpleRel) | SelOpt(soWriteOnly));
    // The path can be set through the formula editor but not typed, which keeps it to the
    // properties the editor offers. The same applies to the value below.
    edInitFeld->setReadOnly(true);
    // The value may also use the target table's record and DatensatzLesen; the display text
    // further down gets the record but not that function.
    edInitWert = formelFeld(l, "edInitWert", "Initialisierungswert:", 4096, [this](TFormula& f) { regelObjekte(f, true, true); });
    edInitWert->setReadOnly(true);
    edInitAnzeigetext = formelFeld(l, "edInitAnzeigetext", "Anzeigetext:", 4096, [this](TFormula& f) { regelObjekte(f, true, false); });
    // The label is kept because anpassen hides it together with its field.
    lbInitAnzeigetext = qobject_cast<QLabel*>(l->labelForField(edInitAnzeigetext));
    lvParameter = new QListWidget(l->parentWidget());
    lvParameter->setObjectName(QStringLiteral("lvParameter"));
    lvParameter->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* parameter = new QHBoxLayout;
    parameter->addWidget(lvParameter, 1);
    auto* knoepfe = new QVBoxLayout;
    parameter->addLayout(knoepfe);
    l->addRow(QStringLiteral("Parameter:"), parameter);
    // Makes a button and a context menu entry that run the same function. The function is captured
    // by value, as it is called long after the constructor has returned.
    const auto knopf = [&](const char* name, const char* text, const char* menuName, const char* menuText, std::function<void()> tun) {
        auto* b = new QPushButton(QString::fromUtf8(text), l->parentWidget());
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        auto* m = new QAction(QString::fromUtf8(menuText), lvParameter);
        m->setObjectName(QString::fromLatin1(menuName));
        lvParameter->addAction(m);
        const auto ausfuehren = [this, b, tun] {
            // The menu entry asks the button whether the step is allowed, so it does nothing while
            // the button is locked.
            if (b->isEnabled())
                TApplication::Instance().Guard(this, tun);
        };
        connect(b, &QPushButton::clicked, this, ausfuehren);
        connect(m, &QAction::triggered, this, ausfuehren);
        return std::pair {b, m};
    };
    std::tie(nbParameterNeu, miParameterNeu) = knopf("nbParameterNeu", "&Neu...", "miParameterNeu", "Parameter Neu...", [this] { parameterBearbeiten(true); });
    std::tie(nbParameterAendern, miParameterAendern) =
        knopf("nbParameterAendern", "&Ändern...", "miParameterAendern", "Parameter Ändern...", [this] { parameterBearbeiten(false); });
    std::tie(nbParameterLoeschen, miParameterLoeschen) =
        knopf("nbParameterLoeschen", "&Löschen", "miParameterLoeschen", "Parameter Löschen", [this] { parameterLoeschen(); });
    knoepfe->addStretch(1);
    // click() has no effect on a disabled button, so a double click obeys the same lock.
    connect(lvParameter, &QListWidget::itemDoubleClicked, this, [this] { nbParameterAendern->click(); });
    connect(lvParameter, &QListWidget::currentRowChanged, this, [this] { parameterKnoepfe(); });

    // A new action starts as a mail and aims at the rule's own database and table. For that target
    // no index is needed, which fits the -1.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        TValidierungAktion* a = Aktion();
        a->STabellenvalidierung(FTabellenvalid.get());
        a->SAktionsart_Nr(aaEmailSMTP);
        a->fInitIndexNo = -1;
        if (FTabellenvalid) {
            a->SInitialisierungsDB(FTabellenvalid->LDatenbankname());
            a->SInitialisierungsTab(FTabellenvalid->LTabellenname());
        }
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomMerkmalDetail::dsDataSourceAfterRefresh(s);
        nachLesen();
    });
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) { vorSchreiben(); });
    // Value and parameters are stored after the action itself, because the parameter rows need the
    // id that a new action has only then.
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        Aktion()->SInitialisierungsWert(edInitWert->text().trimmed());
        parameterSchreiben();
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edCode;
    resize(560, 420);
}

TfmAktionD::~TfmAktionD() = default;

TValidierungAktion* TfmAktionD::Aktion() const { return static_cast<TValidierungAktion*>(dsDataSource->GetDataRec()); }

void TfmAktionD::SetTabellenvalid(int32_t regelID) { FTabellenvalid = TabellenvalidierungZuID(regelID); }

int TfmAktionD::ShowData(TDetailMode aMode)
{
    // Set before the base class shows the record, since reading it runs nachLesen, and
    // artenFuellen and anpassen use the flag there.
    FAnsicht = aMode == dmView || aMode == dmViewDis;
    return TFormCustomMerkmalDetail::ShowData(aMode);
}

// Puts together the objects a formula of this form may use; the editors and Validate share it, so
// both judge a formula alike.
void TfmAktionD::regelObjekte(TFormula& f, bool initObjekt, bool datensatzLesen)
{
    RegelObjekte(f, FTable);
    // If the target is the watched table, RegelObjekte has already covered it and no second object
    // is added. The instance is empty, as here the formula is checked and not run on a record.
    if (initObjekt && initAndereTabelle() && FTableInit && FTableInit->fRecordClass)
        f.AddSimpleObject(FTableInit->fName, TInstance(), FTableInit->fRecordClass);
    if (datensatzLesen) {
        // Made on first use and kept by the form: the function below holds a plain pointer to it,
        // so it must outlive the formulas.
        if (!FVSystem)
            FVSystem = std::make_unique<TValidierungsSystem>();
        f.AddSimpleFunction(QStringLiteral("DatensatzLesen"), ftInteger, -1, AllTypes,
                            [sys = FVSystem.get()](TValueList& p) { return sys->FuncReadData(p); });
    }
}

// The field to initialise can belong to the target table only, so neither the watched record nor
// functions are offered. Without a table there are no objects, and no path can be valid.
void TfmAktionD::feldObjekte(TFormula& f)
{
    if (FTableInit && FTableInit->fRecordClass)
        f.AddSimpleObject(FTableInit->fName, TInstance(), FTableInit->fRecordClass);
}

bool TfmAktionD::initAndereTabelle() const
{
    // Compares resolved pointers and not names. When it is true, a target record has to be found
    // first, and index and parameters come into play; with the rule's own table they are not used.
    return FDictionaryInit != FDictionary || FTableInit != FTable;
}

// Fills the choice so that an entry's position equals the kind's number. This holds with or
// without the initialisations because they are the last kinds: "Abbruch" is at position 5 in the
// list of six as in the list of eight.
void TfmAktionD::artenFuellen()
{
    cbAktionsart->clear();
    // A viewed, changed or copied action has its kind already. All kinds are then listed so that
    // its own can be shown, and the choice is locked.
    const bool gespeichert = FAnsicht || mode() == dmModel || mode() == dmChange;
    // Initialisations are the internal administrator's, and never a workflow's.
    const bool init = gespeichert || (InternerAdmin && !(FTabellenvalid && FTabellenvalid->fAufgaben));
    for (int i = aaEmailSMTP; i <= aaInitMitAnzeige; ++i)
        if (init || !IstInit(TAktionsart(i)))
            cbAktionsart->addItem(StammEnumText(qklayout::SEnum(i, EIDTAktionsart)));
    // A kind missing from the shortened list falls back to the first entry instead of leaving the
    // choice empty.
    cbAktionsart->setCurrentIndex(int(FAktionsart) < cbAktionsart->count() ? int(FAktionsart) : 0);
    cbAktionsart->setEnabled(!gespeichert);
}

void TfmAktionD::artGewaehlt(int pos)
{
    // The position is used directly as the kind, which relies on the order kept by artenFuellen;
    // the clamp holds it within the known kinds.
    FAktionsart = TAktionsart(std::clamp(pos, int(aaEmailSMTP), int(aaInitMitAnzeige)));
    anpassen();
}

// Derives page, visibility and locks from FAktionsart, FAnsicht and the resolved tables. It
// changes no data, so it can be called after any change; callers must update those members first.
void TfmAktionD::anpassen()
{
    const bool ansicht = FAnsicht;
    nbFormel->setVisible(IstEmail(FAktionsart));
    const bool darf = !IstInit(FAktionsart) || InternerAdmin;
    for (QWidget* w : std::initializer_list<QWidget*> {edCode, nbOk, nbDelete})
        if (w)
            SecuritysafeSetEnabled(w, darf && !ansicht);
    nbSeiten->setCurrentIndex(SeiteVon(FAktionsart));
    if (IstInit(FAktionsart)) {
        // The page opens step by step: the database first, the table once the database is known,
        // field and value once the table is known, and the index just for a table other than the
        // watched one.
        const bool offen = darf && !ansicht;
        SecuritysafeSetEnabled(edInitDatenbank, offen);
        SecuritysafeSetEnabled(edInitTabelle, offen && FDictionaryInit);
        for (QWidget* w : std::initializer_list<QWidget*> {edInitFeld, edInitWert, edInitAnzeigetext})
            SecuritysafeSetEnabled(w, offen && FTableInit);
        SecuritysafeSetEnabled(edInitIndexNo, offen && FTableInit && initAndereTabelle());
        lvParameter->setEnabled(offen && FTableInit && initAndereTabelle());
        // Must follow the line above, because the buttons read whether the parameter list is
        // enabled.
        parameterKnoepfe();
        lbInitAnzeigetext->setVisible(FAktionsart == aaInitMitAnzeige);
        edInitAnzeigetext->setVisible(FAktionsart == aaInitMitAnzeige);
    }
    // Viewing changes nothing on any page.
    if (ansicht) {
        // Comes last so that it overrides what was enabled above.
        for (QWidget* w : nbSeiten->findChildren<QLineEdit*>())
            w->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*> {meInhalt, nbFormel, cbOEMName})
            w->setEnabled(false);
    }
}

// An unchanged database keeps everything. Otherwise table, field, value, text and index are
// emptied together, since all of them were chosen for the old database.
void TfmAktionD::initDatenbankGeaendert()
{
    TDictionary* d = OffenesDictionary(edInitDatenbank->text());
    // Another database forgets the table and what was set for it.
    if (!d || d != FDictionaryInit) {
        FTableInit = nullptr;
        for (QLineEdit* e : std::initializer_list<QLineEdit*> {edInitTabelle, edInitFeld, edInitWert, edInitAnzeigetext})
            e->clear();
        // The table name is emptied in the record too, so it does not keep a table of the former
        // database beside the cleared field.
        Aktion()->SInitialisierungsTab(QString());
        indexVergessen();
    }
    FDictionaryInit = d;
    anpassen();
}

// Field path and value refer to the old table's record, and the index number counts within that
// table, so none of them survives a change.
void TfmAktionD::initTabelleGeaendert()
{
    TTable* t = TabelleIn(FDictionaryInit, edInitTabelle->text());
    if (!t || t != FTableInit) {
        for (QLineEdit* e : std::initializer_list<QLineEdit*> {edInitFeld, edInitWert, edInitAnzeigetext})
            e->clear();
        indexVergessen();
    }
    FTableInit = t;
    anpassen();
}

// Loads the unbound part of the form after a refresh. The order matters: the tables first, then
// kind and texts, then the parameters, then the segment types that depend on table and index, and
// anpassen last because it uses all of these.
void TfmAktionD::nachLesen()
{
    TValidierungAktion* a = Aktion();
    if (FTabellenvalid) {
        FDictionary = OffenesDictionary(FTabellenvalid->LDatenbankname());
        FTable = TabelleIn(FDictionary, FTabellenvalid->LTabellenname());
    }
    // The rule's own table is the default target; a name stored in the action replaces it below.
    FDictionaryInit = FDictionary;
    FTableInit = FTable;
    if (!Gekuerzt(a->LInitialisierungsDB()).isEmpty())
        FDictionaryInit = OffenesDictionary(a->LInitialisierungsDB());
    if (!Gekuerzt(a->LInitialisierungsTab()).isEmpty())
        FTableInit = TabelleIn(FDictionaryInit, a->LInitialisierungsTab());
    FAktionsart = a->LAktionsart_Nr();
    artenFuellen();
    edEmpfaenger->setText(Gekuerzt(a->LEmpfaenger()));
    edBetreff->setText(Gekuerzt(a->LBetreff()));
    // One stored text serves the mail body and both display fields. All three are filled, and
    // vorSchreiben takes back the one that belongs to the kind.
    const QString inhalt = Gekuerzt(a->LInhalt());
    meInhalt->setPlainText(inhalt);
    edAnzeigetext->setText(inhalt);
    edInitAnzeigetext->setText(inhalt);
    edExternesProgramm->setText(Gekuerzt(a->LExternesProgramm()));
    edProgrammParameter->setText(Gekuerzt(a->LProgrammParameter()));
    cbOEMName->setEditText(Gekuerzt(a->LOEMName()));
    edOEMParameter->setText(Gekuerzt(a->LOEMParameter()));
    edInitFeld->setText(Gekuerzt(a->LInitialisierungsFeld()));
    // An action without an id has no stored value to ask for, so the field stays empty.
    edInitWert->setText(a->fID ? Gekuerzt(a->LInitialisierungsWert()) : QString());
    FIndexParameter.clear();
    if (a->fID != 0) {
        TValidierungInitPar p;
        p.GetPB()->SetStatusFilter({4, 9});
        // Reading in key order matters: the place in FIndexParameter is the segment the parameter
        // belongs to. The loop stops at the first row of another action.
        p.SetKeyReihenfolge(a->fID, 0);
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fValidierung_AktionID == a->fID; p.GetPB()->Next())
            FIndexParameter << Gekuerzt(p.LIndex_Parameter());
    }
    lvParameter->clear();
    lvParameter->addItems(FIndexParameter);
    // The index text to which the loaded parameters belong; later changes are measured against it.
    FIndexText = edInitIndexNo->text().trimmed();
    segmentTypenBerechnen();
    anpassen();
}

// Moves the visible page into the record just before it is written. The initialisation value is
// absent here on purpose of order: it follows in onAfterWrite.
void TfmAktionD::vorSchreiben()
{
    TValidierungAktion* a = Aktion();
    a->SAktionsart_Nr(FAktionsart);
    // Only the page of the kind is stored; the other fields keep what they hold.
    switch (FAktionsart) {
    case aaExtern:
        a->SExternesProgramm(edExternesProgramm->text().trimmed());
        a->SProgrammParameter(edProgrammParameter->text().trimmed());
        break;
    case aaOEM:
        a->SOEMName(cbOEMName->currentText().trimmed());
        a->SOEMParameter(edOEMParameter->text().trimmed());
        break;
    case aaAnzeige:
    case aaAbbruchMitAnzeige:
        a->SInhalt(edAnzeigetext->text().trimmed());
        break;
    case aaInitialisierung:
        a->SInitialisierungsFeld(edInitFeld->text().trimmed());
        break;
    case aaInitMitAnzeige:
        a->SInitialisierungsFeld(edInitFeld->text().trimmed());
        a->SInhalt(edInitAnzeigetext->text().trimmed());
        break;
    default:
        a->SEmpfaenger(edEmpfaenger->text().trimmed());
        a->SBetreff(edBetreff->text().trimmed());
        // The mail text is stored as typed, with its leading and trailing blank lines, while the
        // one-line fields are trimmed.
        a->SInhalt(meInhalt->toPlainText());
        break;
    }
}

// Opens the formula editor for the hyphen-quoted section at the caret, or inserts a new section if
// the caret is in none. Cancelling the editor leaves the text as it is in both cases.
void TfmAktionD::formelImText()
{
    if (!nbFormel->isVisible() || !meInhalt->isEnabled() || meInhalt->isReadOnly())
        return;
    TIntList positionen;
    QStringList abschnitte;
    const QString text = FindSections(meInhalt->toPlainText(), u'-', positionen, abschnitte, efSection);
    // Section positions count characters from 1 and the cursor counts from 0, hence the added 1.
    const int caret = meInhalt->textCursor().selectionStart() + 1;
    const TObjekte objekte = [this](TFormula& f) { regelObjekte(f, false, false); };
    for (int i = 0; i < abschnitte.size(); ++i) {
        // The positions come in pairs, so section i has its start at 2 * i and its end at 2 * i +
        // 1.
        const int von = positionen.Get(2 * i), bis = positionen.Get(2 * i + 1);
        if (caret < von || caret > bis)
            continue;
        QString formel = abschnitte[i].trimmed();
        if (!FormelBearbeiten(nbFormel, objekte, formel))
            return;
        abschnitte[i] = Abschnitt(formel);
        QStringList quoted;
        int verschoben = 0;
        // All sections are quoted again, as ReplaceSections needs one text for each pair. Quoting
        // may change a section's length, and changes before the edited one move it: a section from
        // 10 to 15 is 6 long, and if it comes back with 8 characters, the caret must go 2 further.
        for (int k = 0; k < abschnitte.size(); ++k) {
            quoted << MakeQuotedStr(abschnitte[k], u'-');
            if (k < i)
                verschoben += int(quoted[k].size()) - (positionen.Get(2 * k + 1) - positionen.Get(2 * k) + 1);
        }
        const QString neu = ReplaceSections(text, positionen, quoted);
        meInhalt->setPlainText(neu);
        // The caret stands just after the section's opening hyphen.
        QTextCursor c = meInhalt->textCursor();
        // With the opening hyphen at character 5, counted from 1, cursor position 5 counted from 0
        // lies right behind it, so von needs no correction. The bound keeps the position inside a
        // text that became shorter.
        c.setPosition(std::min<int>(von + verschoben, int(neu.size())));
        meInhalt->setTextCursor(c);
        SetDirtyData(true);
        return;
    }
    QString formel;
    if (!FormelBearbeiten(nbFormel, objekte, formel))
        return;
    QString body = meInhalt->toPlainText();
    const int bei = std::min<int>(caret, int(body.size()));
    body.insert(bei, MakeQuotedStr(Abschnitt(formel), u'-'));
    meInhalt->setPlainText(body);
    QTextCursor c = meInhalt->textCursor();
    c.setPosition(bei);
    meInhalt->setTextCursor(c);
    SetDirtyData(true);
}

// Resets field, record, remembered text, types and parameters as one unit. FIndexText must follow
// the field, or leaving it would look like a change of index; list and FIndexParameter must stay
// equally long.
void TfmAktionD::indexVergessen()
{
    edInitIndexNo->setText(QStringLiteral("-1"));
    Aktion()->fInitIndexNo = -1;
    FIndexText = edInitIndexNo->text();
    lbInitIndexName->clear();
    FIndexTypen.clear();
    FIndexParameter.clear();
    lvParameter->clear();
}

// Works out which parameters the chosen index asks for: one type for each segment, in segment
// order. An index with two segments thus gives two entries, and Validate will demand two
// parameters. The list stays empty for the watched table, for -1 and for a text that is no number.
void TfmAktionD::segmentTypenBerechnen()
{
    FIndexTypen.clear();
    lbInitIndexName->clear();
    if (!FTableInit || !initAndereTabelle())
        return;
    bool zahl = false;
    const int nr = edInitIndexNo->text().trimmed().toInt(&zahl);
    TIndex* idx = zahl && nr >= 0 ? FTableInit->GetIndexByNo(nr) : nullptr;
    if (!idx) {
        if (zahl && nr >= 0) {
            // A number the table does not have, such as 99, is turned back into -1 in both field
            // and record, so the two do not disagree.
            edInitIndexNo->setText(QStringLiteral("-1"));
            Aktion()->fInitIndexNo = -1;
        }
        return;
    }
    Aktion()->fInitIndexNo = int8_t(nr);
    lbInitIndexName->setText(idx->GetFriendlyName());
    for (int i = 0; i < idx->GetSegmentCount(); ++i) {
        const TField* f = idx->GetSegment(i)->fField;
        FIndexTypen.push_back(TypeOfValueClassEx(ValueClassOfDataType(f->fDataType, f->fSize)));
    }
}

void TfmAktionD::indexGeaendert(bool textGeaendert)
{
    // Another index needs other parameters.
    if (textGeaendert) {
        FIndexParameter.clear();
        lvParameter->clear();
        SetDirtyData(true);
    }
    segmentTypenBerechnen();
    // Read after the types are computed, because that step may have replaced an unknown number by
    // -1.
    FIndexText = edInitIndexNo->text().trimmed();
    parameterKnoepfe();
}

// Does the same as typing a number. Setting the text does not raise editingFinished, so the change
// is passed on here; picking the index already set keeps its parameters.
void TfmAktionD::indexWaehlen()
{
    if (!edInitIndexNo->isEnabled() || !FTableInit)
        return;
    std::unique_ptr<TfmIndexB> b(TFormBase::CreateForm<TfmIndexB>());
    b->SetTable(FTableInit);
    b->SetSelectedText(edInitIndexNo->text());
    if (b->ShowModal() != mrOk || !b->index())
        return;
    edInitIndexNo->setText(QString::number(b->index()->fNo));
    indexGeaendert(edInitIndexNo->text().trimmed() != FIndexText);
}

void TfmAktionD::parameterKnoepfe()
{
    const bool offen = lvParameter->isEnabled();
    // A further parameter is allowed while segments are left: with two types and one parameter the
    // button is open, with two it is locked.
    const bool neu = offen && FIndexParameter.size() < qsizetype(FIndexTypen.size());
    const bool zeile = offen && lvParameter->currentRow() >= 0;
    nbParameterNeu->setEnabled(neu);
    miParameterNeu->setEnabled(neu);
    for (QPushButton* b : {nbParameterAendern, nbParameterLoeschen})
        b->setEnabled(zeile);
    for (QAction* a : {miParameterAendern, miParameterLoeschen})
        a->setEnabled(zeile);
}

// A new parameter takes the next free place, a changed one keeps its row. The place selects the
// segment and with it the expected type, so parameters have to be entered in segment order.
void TfmAktionD::parameterBearbeiten(bool neu)
{
    const int pos = neu ? int(FIndexParameter.size()) : lvParameter->currentRow();
    if (pos < 0 || pos >= int(FIndexTypen.size()))
        return;
    const TFormulaType erwartet = FIndexTypen[size_t(pos)];
    QString text = neu ? QString() : FIndexParameter.value(pos);
    const TObjekte objekte = [this](TFormula& f) { RegelObjekte(f, FTable, false); };
    if (!FormelBearbeiten(lvParameter, objekte, text))
        return;
    // An invalid formula has no type and so also differs from the expected one. The error leaves
    // before list and FIndexParameter are touched, so both keep their former content.
    if (Typ(objekte, text) != erwartet)
        EValidationViolation::CreateAndRaise(QStringLiteral("Der Parameter muss vom Typ '%1' sein.").arg(GetFriendlyTypeName(erwartet)), 0,
                                             lvParameter);
    if (neu) {
        FIndexParameter << text;
        lvParameter->addItem(text);
    } else {
        FIndexParameter[pos] = text;
        lvParameter->item(pos)->setText(text);
    }
    lvParameter->setCurrentRow(pos);
    SetDirtyData(true);
    parameterKnoepfe();
}

// Parameters behind the removed one move up a segment: after deleting the first of two, the second
// stands for segment 1. Its type may no longer fit there, which Validate finds on saving.
void TfmAktionD::parameterLoeschen()
{
    const int pos = lvParameter->currentRow();
    if (pos < 0)
        return;
    if (UiServices().MessageDlg(QStringLiteral("%1. Parameter").arg(pos + 1) + QStringLiteral(" wirklich löschen?"), mtConfirmation, mbYesNo, 0) !=
        mrYes)
        return;
    // Removed before the list row, because takeItem can change the current row and so run
    // parameterKnoepfe, which already reads the new count.
    FIndexParameter.removeAt(pos);
    // takeItem hands the item to the caller, who has to delete it.
    delete lvParameter->takeItem(pos);
    SetDirtyData(true);
    parameterKnoepfe();
}

// Brings the stored rows in line with FIndexParameter. Existing positions are updated and missing
// ones inserted, counting from 1; what lies beyond is removed. With three rows stored and two
// parameters left, rows 1 and 2 are updated and row 3 goes. An empty list removes all rows of the
// action.
void TfmAktionD::parameterSchreiben()
{
    const int32_t id = Aktion()->fID;
    for (int n = 1; n <= FIndexParameter.size(); ++n) {
        TValidierungInitPar p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyReihenfolge(id, int8_t(n));
        p.GetPB()->Get(5);
        const bool da = p.GetPB()->status() == 0;
        if (!da) {
            // A row that was not found is initialised before its key fields are set, as the failed
            // read leaves nothing to build on.
            p.Init();
            p.fValidierung_AktionID = id;
            p.fReihenfolge = int8_t(n);
        }
        p.SIndex_Parameter(FIndexParameter[n - 1]);
        p.GetPB()->SetStatusFilter({});
        if (da)
            p.GetPB()->Update();
        else
            p.GetPB()->Insert();
    }
    // Rows beyond the parameters go.
    TValidierungInitPar p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyReihenfolge(id, int8_t(FIndexParameter.size() + 1));
    // After a removal the key is set and searched again instead of stepping on from the removed
    // row. Each pass deletes the first surplus row, until none of this action is left.
    for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fValidierung_AktionID == id; p.GetPB()->Get(9)) {
        p.GetPB()->SetStatusFilter({});
        p.GetPB()->Remove();
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyReihenfolge(id, int8_t(FIndexParameter.size() + 1));
    }
}

// Checks the input before it is stored. A failed check leaves by exception, so the code after it
// relies on what was tested, for instance when the optional types are dereferenced. Recipient,
// subject and program are checked whenever they are filled, whatever the kind; being filled is
// demanded just for the kind that uses them.
void TfmAktionD::Validate()
{
    TFormCustomMerkmalDetail::Validate();
    const auto fehler = [](const char* text, QWidget* bei) { EValidationViolation::CreateAndRaise(QString::fromUtf8(text), 0, bei); };
    // Without the watched table no formula can be checked, so this comes before the other tests.
    // No control is passed, as the cause lies in the rule and not in this form.
    if (!FDictionary || !FTable)
        fehler("Ungültige Datenbank oder Tabelle in der Tabellenvalidierung", nullptr);
    const TObjekte regel = [this](TFormula& f) { regelObjekte(f, false, false); };
    const auto zeichenkette = [&](QLineEdit* e) { return HatTyp(regel, e->text(), ftString); };
    const auto leer = [](QLineEdit* e) { return e->text().trimmed().isEmpty(); };
    if (!leer(edEmpfaenger) && !zeichenkette(edEmpfaenger))
        fehler("Der Empfänger ist ungültig.", edEmpfaenger);
    if (leer(edEmpfaenger) && IstEmail(FAktionsart))
        fehler("Der Empfänger darf nicht leer sein.", edEmpfaenger);
    if (!leer(edBetreff) && !zeichenkette(edBetreff))
        fehler("Betreff ist ungültig.", edBetreff);
    if (!leer(edExternesProgramm)) {
        if (!zeichenkette(edExternesProgramm))
            fehler("Die Kommandozeile ist ungültig.", edExternesProgramm);
        if (!leer(edProgrammParameter) && !zeichenkette(edProgrammParameter))
            fehler("Der Programmparameter ist ungültig.", edProgrammParameter);
    } else if (FAktionsart == aaExtern) {
        fehler("Die Kommandozeile darf nicht leer sein.", edExternesProgramm);
    }
    if (FAktionsart == aaOEM) {
        if (!cbOEMName->currentText().trimmed().isEmpty()) {
            // The parameter is optional, but if given it must yield text.
            if (!leer(edOEMParameter) && !zeichenkette(edOEMParameter))
                fehler("Der OEM Parameter ist ungültig.", edOEMParameter);
        } else if (cbOEMName->count() > 0) {
            fehler("Der OEM Name darf nicht leer sein.", cbOEMName);
        } else {
            fehler("Es ist keine OEM Aktion konfiguriert.", cbAktionsart);
        }
    }
    const auto anzeige = [&](QLineEdit* e, const TObjekte& objekte) {
        if (leer(e))
            fehler("Der Anzeigetext darf nicht leer sein.", e);
        if (!HatTyp(objekte, e->text(), ftString))
            fehler("Der Anzeigetext ist ungültig.", e);
    };
    if (IstAnzeige(FAktionsart))
        anzeige(edAnzeigetext, regel);
    // What follows concerns the initialisation page alone.
    if (!IstInit(FAktionsart))
        return;
    if (leer(edInitDatenbank))
        fehler("Die Datenbank darf nicht leer sein", edInitDatenbank);
    if (leer(edInitTabelle))
        fehler("Die Tabelle darf nicht leer sein", edInitTabelle);
    if (leer(edInitFeld))
        fehler("Das Initialisierungsfeld darf nicht leer sein", edInitFeld);
    const std::optional<TFormulaType> feldTyp = Typ([this](TFormula& f) { feldObjekte(f); }, edInitFeld->text());
    if (!feldTyp)
        fehler("Das Initialisierungsfeld ist ungültig", edInitFeld);
    if (leer(edInitWert))
        fehler("Der Initialisierungswert darf nicht leer sein", edInitWert);
    const std::optional<TFormulaType> wertTyp = Typ([this](TFormula& f) { regelObjekte(f, true, true); }, edInitWert->text());
    if (!wertTyp)
        fehler("Der Initialisierungswert ist ungültig", edInitWert);
    // Both types are known at this point. A text value for a number field, for example, is refused
    // here instead of failing when the rule runs.
    if (*wertTyp != *feldTyp)
        fehler("Initialisierungsfeld und -Wert haben unterschiedlichen Typ", edInitWert);
    if (initAndereTabelle()) {
        // Count and types must match the segments exactly. Without an index both lists are empty,
        // and the test passes with no parameters.
        if (FIndexParameter.size() != qsizetype(FIndexTypen.size()))
            EValidationViolation::CreateAndRaise(QStringLiteral("Der Index benötigt '%1' Parameter").arg(FIndexTypen.size()), 0, lvParameter);
        // Parameters serve to find the target record, so their formulas see the watched table but
        // not the target.
        const TObjekte objekte = [this](TFormula& f) { RegelObjekte(f, FTable, false); };
        for (int i = 0; i < FIndexParameter.size(); ++i) {
            const std::optional<TFormulaType> t = Typ(objekte, FIndexParameter[i]);
            if (!t)
                fehler("Der Initialisierungswert ist ungültig", edInitWert);
            if (*t != FIndexTypen[size_t(i)])
                EValidationViolation::CreateAndRaise(
                    QStringLiteral("Der %1. Parameter muss vom Typ '%2' sein.").arg(i + 1).arg(GetFriendlyTypeName(FIndexTypen[size_t(i)])), 0,
                    lvParameter);
        }
    }
    if (FAktionsart == aaInitMitAnzeige)
        anzeige(edInitAnzeigetext, [this](TFormula& f) { regelObjekte(f, true, false); });
}

// ---------------------------------------------------------------- list of a rule's actions

TfmAktionB::TfmAktionB(QWidget* owner) : TValidierungTeilB(owner)
{
    setObjectName(QStringLiteral("fmAktionB"));
    setWindowTitle(QStringLiteral("Aktionen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TValidierungAktion::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 110, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Empfänger"), 140, taLeftJustify, QStringLiteral("Empfaenger"), dsDataSource);
    lvData->AddColumn(QStringLiteral("externes Programm"), 140, taLeftJustify, QStringLiteral("ExternesProgramm"), dsDataSource);
    lvData->AddColumn(QStringLiteral("OEM Name"), 100, taLeftJustify, QStringLiteral("OEMName"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Initialisierung"), 140, taLeftJustify, QStringLiteral("InitialisierungsFeld"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        // Column 1 is bound to Code for want of a text field of its own; the kind's text replaces
        // it here.
        if (col != 1)
            return;
        text = ValidierungAktionen::ArtText(static_cast<TValidierungAktion*>(static_cast<TRecord*>(instance))->LAktionsart_Nr());
    });
    lvData->Loaded();
    // MakeKeyCode reports the number of the index through k. The key it fills is of no interest,
    // so zeros are enough.
    int8_t k = 0;
    TKeyBuffer key {};
    TValidierungAktion::MakeKeyCode(k, key, 0, 0);
    SetKeyNo(k);
    resize(700, 320);
}

void TfmAktionB::SetTabellenvalid(int32_t regelID)
{
    TValidierungTeilB::SetTabellenvalid(regelID);
    setWindowTitle(QStringLiteral("Aktionen für '%1'").arg(FTabellenvalid ? FTabellenvalid->IdText() : QString()));
}

// Supplies the record from which BereichSetzen takes the range. Init comes first, so that the
// rule's id is set on an empty record and not cleared again.
std::unique_ptr<TRecord> TfmAktionB::RegelSatz(int32_t regelID)
{
    auto a = std::make_unique<TValidierungAktion>();
    a->Init();
    a->fTabellenvalid_ID = regelID;
    return a;
}

// Offers just the three indexes that begin with the rule and suit this list, and sorts by code by
// default. The numbers are asked from the MakeKey functions, so they follow the table's
// definition. The index of kind and code stays selectable under the name the base class gave it.
void TfmAktionB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TValidierungTeilB::IndexName(keyNo, name, skip, isDefault);
    int8_t k = 0;
    TKeyBuffer key {};
    TValidierungAktion::MakeKeyCode(k, key, 0, 0);
    const int code = k;
    TValidierungAktion::MakeKeyAktionsart(k, key, 0, aaEmailSMTP, 0);
    const int art = k;
    TValidierungAktion::MakeKeyAktionsartCode(k, key, 0, aaEmailSMTP, 0);
    const int artCode = k;
    // An index the base class has already left out stays out.
    skip = skip || (keyNo != code && keyNo != art && keyNo != artCode);
    isDefault = keyNo == code;
    if (keyNo == code)
        name = QStringLiteral("Code");
    else if (keyNo == art)
        name = QStringLiteral("Aktionsart");
}

void TfmAktionB::SetupDetailForm()
{
    TValidierungTeilB::SetupDetailForm();
    // Passes the rule on so that a new action is attached to it and its formulas know the watched
    // table; 0 means that no rule is set.
    if (auto* d = qobject_cast<TfmAktionD*>(detailForm()))
        d->SetTabellenvalid(FTabellenvalid ? FTabellenvalid->fID : 0);
}

int TfmAktionB::ShowDetail(TDetailMode mode)
{
    // The selected record is read just for a change, the one wish Oeffnungsmodus can alter.
    // Without a selection the mode is passed on as it came.
    std::unique_ptr<TRecord> gewaehlt = mode == dmChange ? CreateSelectedRec() : nullptr;
    auto* a = dynamic_cast<TValidierungAktion*>(gewaehlt.get());
    return TValidierungTeilB::ShowDetail(a ? ValidierungAktionen::Oeffnungsmodus(a->LAktionsart_Nr(), mode) : mode);
}

void TfmAktionB::FormAdjustButtons(QObject* sender)
{
    TValidierungTeilB::FormAdjustButtons(sender);
    auto* a = ValidSelection() ? dynamic_cast<TValidierungAktion*>(GetDataRec()) : nullptr;
    // Using such an action as a model would create another initialisation, which is reserved for
    // the internal administrator. The base class has set the states before, so the lock stays in
    // force.
    if (a && a->LAktionsart_Nr() == aaInitialisierung && !InternerAdmin) {
        if (nbVorbild)
            nbVorbild->setEnabled(false);
        if (miVorbild)
            miVorbild->setEnabled(false);
    }
}
