/*
 * Holds the forms for cost types and group cost types, the configurable captions of extra text
 * fields and the question for the kind of a new account. In the cost type forms the text fields
 * are bound to the record, while the kind box and the link fields are carried by hand, to the
 * controls after a refresh and back in onBeforeRestore. Saving a copied cost type takes three
 * steps that share fVorbildID and fStrukturenUebernehmen: reading notes the model, DoBeforeSave
 * asks whether its places in the breakdown are wanted, and nachWrite creates them once the new id
 * exists.
 */
#include "app/masterdata/FKostenart.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/StrukturPlatz.h"
#include "app/shell/FMainShared.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <climits>

namespace {

// The position in this list is stored as TKoarttyp and compared with kaVariabel, so the order has
// to follow the enum.
const char* const kKostentypen[] = {"F  Fixkosten", "V  Variable Kosten"};

// The box is not bound to a field: each form that uses it sets the index after a refresh and
// writes it back itself. The activated signal comes only from a choice by the user, so setting the
// index for display does not mark the form as changed.
QComboBox* koartTyp(TFormCustomDetail* f, QFormLayout* l)
{
    auto* c = new QComboBox(f->pnClient);
    c->setObjectName(QStringLiteral("cbKostentyp"));
    for (const char* t : kKostentypen)
        c->addItem(QString::fromUtf8(t));
    QObject::connect(c, &QComboBox::activated, f, [f] { f->SetDirtyData(true); });
    auto* lb = new QLabel(QStringLiteral("Kosten&typ:"), f->pnClient);
    lb->setBuddy(c);
    l->addRow(lb, c);
    return c;
}

TStammVerweis::TDef koartEinheit()
{
    return {TBaseMengeneinheit::StaticClass(), [] { return TFormClass::Of<TfmMengeneinheitB>(); },
            [](const QString& t, int8_t& k, TKeyBuffer& key) {
                // A text that reads as a whole number is looked up as a code, anything else as a
                // short name: 12 goes to the code key, kg to the short name key. A unit whose
                // short name is a number can therefore be typed only by its code.
                bool zahl = false;
                const int code = t.toInt(&zahl);
                if (zahl)
                    TBaseMengeneinheit::MakeKeyCode(k, key, code);
                else
                    TBaseMengeneinheit::MakeKeyKurzbezeichnung(k, key, t);
            },
            [](TRecord* r) { return static_cast<TBaseMengeneinheit*>(r)->LKurzbezeichnung(); },
            [](TRecord* r) { return static_cast<TBaseMengeneinheit*>(r)->LBezeichnung(); }};
}

} // namespace

QString TZusatzfeldBeschriftung::Beschriftung(const QString& feldName, const QString& standard)
{
    // The section is read at the first request only, so later edits of the ini file take effect
    // with the next program start. Upper-case keys make Kostenart.Text_1 and KOSTENART.TEXT_1 the
    // same entry. The flag is kept apart from the list because an empty section would otherwise be
    // read again at every call.
    if (!FInitialized) {
        FInitialized = true;
        std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        QStringList namen;
        ini->ReadSection(QStringLiteral("Zusatzfelder"), namen);
        for (const QString& n : namen)
            FListe.insert(n.toUpper(), ini->ReadString(QStringLiteral("Zusatzfelder"), n, QString()));
    }
    const QString wert = FListe.value(feldName.toUpper());
    // A blank entry counts as none, so a caption cannot be removed through the ini file.
    return wert.trimmed().isEmpty() ? standard : wert;
}

TZusatzfeldBeschriftung& GlbZusatzfeldBeschriftung()
{
    static TZusatzfeldBeschriftung beschriftung;
    return beschriftung;
}

// ---------------------------------------------------------------- cost type

TfmKostenartD::TfmKostenartD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmKostenartD"));
    setWindowTitle(QStringLiteral("Kostenart"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QStringLiteral("Kostenart")));
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkEdit>(this, f, "Code", "edCode", "&Code:", 12, true);
    edMatchcode = StammTextFeld<TMkEdit>(this, f, "Kurzbezeichnung", "edMatchcode", "&Matchcode:", 15, true);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);
    cbKostentyp = koartTyp(this, f);
    cbMengeneingabe = new TMkCheckBox(QStringLiteral("M&engeneingabe:"), pnClient);
    cbMengeneingabe->setObjectName(QStringLiteral("cbMengeneingabe"));
    cbMengeneingabe->Data()->SetDataSource(dsDataSource);
    cbMengeneingabe->Data()->SetFieldName(QStringLiteral("Mengeneingabe"));
    f->addRow(QString(), cbMengeneingabe);
    // The clicked signal reports only the user's action; when a record is displayed, nachAnzeige
    // applies the same rule.
    connect(cbMengeneingabe, &QCheckBox::clicked, this, [this] {
        SetDirtyData(true);
        mengenRegel();
    });
    edMengeneinheit = new TStammVerweis(this, f, "edMengeneinheit", QStringLiteral("&Mengeneinheit:"), "Mengeneinheit_ID", koartEinheit(), 5);
    // The group cost type of the same kind as the cost type, its code kept beside its link.
    TStammVerweis::TDef konzern {TBaseKonzernKostenart::StaticClass(),
                                 [this] {
                                     // Asked when the selection opens, so the kind shown in the
                                     // box counts, even if it is not saved yet.
                                     return cbKostentyp->currentIndex() == kaVariabel ? TFormClass::Of<TfmKonzernKostenartVariabelB>()
                                                                                      : TFormClass::Of<TfmKonzernKostenartFixB>();
                                 },
                                 [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseKonzernKostenart::MakeKeyCode(k, key, t); },
                                 [](TRecord* r) { return static_cast<TBaseKonzernKostenart*>(r)->LCode(); },
                                 [](TRecord* r) { return static_cast<TBaseKonzernKostenart*>(r)->LBezeichnung(); }};
    edKonzernKoart = new TStammVerweis(this, f, "edKonzernKoart", QStringLiteral("&Konzern Koart:"), "KonzKostenart_ID", konzern, 14);
    // Id and code are written together, also when the link is cleared, which gives 0 and an empty
    // code. Writing only one of them would leave the code of a different group cost type beside
    // the link.
    edKonzernKoart->schreiben = [](TRecord* kk, TRecord* ziel) {
        auto* k = static_cast<TBaseKostenart*>(ziel);
        k->fKonzKostenart_ID = kk ? static_cast<TBaseKonzernKostenart*>(kk)->fID : 0;
        k->SKonzern_KoartCode(kk ? static_cast<TBaseKonzernKostenart*>(kk)->LCode() : QString());
    };
    // The first text is stored in 30 characters; a longer entry would be cut unseen.
    edText1 = StammTextFeld<TMkEdit>(this, f, "Text_1", "edText1", "Zusatztext:", 30);
    lbText1 = qobject_cast<QLabel*>(f->labelForField(edText1));
    edText2 = StammTextFeld<TMkEdit>(this, f, "Text_2", "edText2", "Zusatztext:", 100);
    lbText2 = qobject_cast<QLabel*>(f->labelForField(edText2));
    lbText1->setText(GlbZusatzfeldBeschriftung().Beschriftung(QStringLiteral("Kostenart.Text_1"), lbText1->text()));
    lbText2->setText(GlbZusatzfeldBeschriftung().Beschriftung(QStringLiteral("Kostenart.Text_2"), lbText2->text()));
    edVerantwortlicher = StammTextFeld<TMkEdit>(this, f, "Verantwortlicher", "edVerantwortlicher", "Verantwortlicher:", 50);
    nbSprachen = new QPushButton(QStringLiteral("&Sprachen..."), pnClient);
    nbSprachen->setObjectName(QStringLiteral("nbSprachen"));
    f->addRow(QString(), nbSprachen);
    connect(nbSprachen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSprachenClick(); }); });
    nbBelegarchiv = BelegarchivButton(this);
    f->addRow(QString(), nbBelegarchiv);
    // The match code follows the description until the user changes it by hand.
    edBezeichnung->installEventFilter(this);
    // The match code counts as untouched while it equals the previous description in capitals, cut
    // to 15 characters. With Miete and MIETE, typing Mieten gives MIETEN; a match code of M-1
    // stays. On a new record both are empty and so equal, and following starts with the first
    // letter. The signal does not fire for setText, which is why eventFilter takes the starting
    // text on focus.
    connect(edBezeichnung, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (edMatchcode->text().trimmed() == fBezeichnungGemerkt.trimmed().toUpper().left(15))
            edMatchcode->setText(t.toUpper().left(15));
        fBezeichnungGemerkt = t;
    });
    const bool menge = MandantDivEinstellung && MandantDivEinstellung->KoreMengeneingabe;
    // The widget around the edit is hidden, so that whatever sits beside the edit goes with it;
    // the label is a widget of its own.
    for (QWidget* w : std::initializer_list<QWidget*> {cbMengeneingabe, edMengeneinheit->edit->parentWidget(), edMengeneinheit->label})
        w->setVisible(menge);
    // If the record is then copied, this is the id of the model. It has to be noted now, because
    // after writing the record carries the id of the copy.
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject* s) {
        TFormBaseGeloeschtD::dsAfterRead(s);
        fVorbildID = static_cast<TBaseKostenart*>(dsDataSource->GetDataRec())->fID;
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmKostenartD::nachAnzeige);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        auto* k = static_cast<TBaseKostenart*>(dsDataSource->GetDataRec());
        // The index is -1 when nothing is selected; the lower bound stores that as 0.
        k->SArt_Nr(TKoarttyp(std::max(0, cbKostentyp->currentIndex())));
        edMengeneinheit->Schreiben();
        edKonzernKoart->Schreiben();
    });
    dsDataSource->onAfterWrite = TNotifyEvent(this, &TfmKostenartD::nachWrite);
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(520, 440);
}

bool TfmKostenartD::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still goes to the base class, so the field behaves as usual.
    if (watched == edBezeichnung && event->type() == QEvent::FocusIn)
        fBezeichnungGemerkt = edBezeichnung->text();
    return TFormBaseGeloeschtD::eventFilter(watched, event);
}

void TfmKostenartD::FormShow()
{
    TFormBaseGeloeschtD::FormShow();
    // For InternerAdmin the group cost type is shown even when the client does not use group
    // accounts.
    const bool konzern = (MandantDivEinstellung2 && MandantDivEinstellung2->LKonzernsachkonten()) || InternerAdmin;
    edKonzernKoart->edit->parentWidget()->setVisible(konzern);
    edKonzernKoart->label->setVisible(konzern);
}

void TfmKostenartD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    auto* k = static_cast<TBaseKostenart*>(dsDataSource->GetDataRec());
    // A stored value outside 0 and 1 is pulled to the nearer end, so that an entry is selected in
    // any case. mengenRegel comes last because it looks at the unit that Anzeigen has just put in.
    cbKostentyp->setCurrentIndex(std::clamp(int(k->LArt_Nr()), 0, 1));
    edMengeneinheit->Anzeigen();
    edKonzernKoart->Anzeigen();
    mengenRegel();
}

void TfmKostenartD::mengenRegel()
{
    // Unticking does more than lock the field: a chosen unit is cleared, and Schreiben then stores
    // the empty link. Ticking the box again does not bring the unit back.
    const bool menge = cbMengeneingabe->isChecked();
    edMengeneinheit->edit->setEnabled(menge);
    if (!menge && edMengeneinheit->Record())
        edMengeneinheit->Setzen(nullptr);
}

void TfmKostenartD::DoOk()
{
    TFormBaseGeloeschtD::DoOk();
    // The group cost type is optional, so a blank field is left alone.
    if (!edKonzernKoart->edit->text().trimmed().isEmpty())
        edKonzernKoart->Aufloesen(false);
}

void TfmKostenartD::nbSprachenClick()
{
    // The foreign texts belong to the record's id, which a new cost type gets only when it is
    // saved. The caption is reused without its shortcut mark.
    if (!CheckSaved())
        return;
    TFremdsprachenTextConfig c;
    c.items.push_back({fsKoartBezeichnung, QStringLiteral("&Bezeichnung:").remove(u'&'), false});
    FremdsprachenTexteZeigen(this, nbSprachen, c, static_cast<TBaseKostenart*>(dsDataSource->GetDataRec())->fID);
}

void TfmKostenartD::DoBeforeSave()
{
    TFormBaseGeloeschtD::DoBeforeSave();
    // Reset first, so that a yes from an earlier save cannot act on this one. The question comes
    // only for a copy whose model stands in at least one breakdown; otherwise the flag stays false
    // and nachWrite creates no places.
    fStrukturenUebernehmen = false;
    if (mode() != dmModel || fVorbildID == 0)
        return;
    TBaseKoartGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyRKostenart(fVorbildID);
    g.GetPB()->Get(5);
    if (g.GetPB()->status() != 0)
        return;
    const int antwort = UiServices().MessageDlg(QStringLiteral("Soll die kopierte Kostenart den selben Summen (Kostenartengliederung)")
                                                    + QStringLiteral("\r\nzugeordnet werden, wie die Original-Kostenart?"),
                                                mtConfirmation, mbYesNoCancel, 0);
    // Cancel aborts the save as a whole, while no saves the cost type without places in the
    // breakdown.
    if (antwort == mrCancel)
        AbortWithTransaction(QString());
    fStrukturenUebernehmen = antwort == mrYes;
}

void TfmKostenartD::nachWrite(QObject*)
{
    auto* k = static_cast<TBaseKostenart*>(dsDataSource->GetDataRec());
    // This waits until after the write because the new places need the id of the copy. If the
    // written record is the model itself, nothing is copied.
    if (mode() == dmModel && fStrukturenUebernehmen && k->fID != fVorbildID)
        strukturenUebernehmen(k->fID);
    fStrukturenUebernehmen = false;
    // The saved record is the model for the next copy made in this form.
    fVorbildID = k->fID;
}

void TfmKostenartD::strukturenUebernehmen(int32_t neu)
{
    auto* kostenart = static_cast<TBaseKostenart*>(dsDataSource->GetDataRec());
    // The model's places are copied into memory before the first change, so that the updates and
    // inserts below cannot disturb the walk over them.
    std::vector<std::unique_ptr<TBaseKoartGliederung>> vorbilder;
    {
        TBaseKoartGliederung g;
        g.GetPB()->SetStatusFilter({9});
        g.SetKeyRKostenart(fVorbildID);
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fKostenart_ID == fVorbildID; g.GetPB()->Next())
            vorbilder.emplace_back(static_cast<TBaseKoartGliederung*>(g.CreateCopy()));
    }
    for (const auto& v : vorbilder) {
        // The positions behind the model move one down, the last first, so the copy follows its
        // model directly.
        std::vector<int32_t> dahinter;
        TBaseKoartGliederung s;
        s.GetPB()->SetStatusFilter({9});
        // INT32_MAX starts the walk behind the last position of the breakdown, and it runs back to
        // just before the model. Ids are collected first because raising fSortierung changes the
        // key the walk follows. With the model at 3 and others at 4 and 5, the 5 becomes 6, the 4
        // becomes 5 and the copy takes 4.
        s.SetKeyNach_Gliederung(v->fGliederschl_ID, INT32_MAX);
        for (s.GetPB()->Get(11); s.GetPB()->status() == 0 && s.fGliederschl_ID == v->fGliederschl_ID && s.fSortierung > v->fSortierung;
             s.GetPB()->Prev())
            dahinter.push_back(s.fID);
        for (int32_t id : dahinter) {
            // Each row is read again by its id, so that s holds that row when the position is
            // raised and written.
            s.SetKeyID(id);
            s.GetPB()->Curr();
            s.fSortierung = s.fSortierung + 1;
            s.GetPB()->Update();
        }
        std::unique_ptr<TBaseKoartGliederung> kopie(static_cast<TBaseKoartGliederung*>(v->CreateCopy()));
        // With id 0 the copy becomes a row of its own. The code of the cost type is stored beside
        // its id, so both have to be replaced; the rest stays as in the model.
        kopie->fID = 0;
        kopie->fKostenart_ID = neu;
        kopie->SKostenart_Code(kostenart->LCode());
        kopie->fSortierung = v->fSortierung + 1;
        kopie->GetPB()->Insert();
    }
    // The rows of TBaseEAGliederung are handled by the shared helper; the callback puts the new
    // cost type into the row it is given.
    EAGliederungKopieHinter(true, fVorbildID, [&](TBaseEAGliederung& e) { e.fKostenart_ID = neu; });
}

TfmKostenartB::TfmKostenartB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmKostenartB"));
    setWindowTitle(QStringLiteral("Kostenarten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QStringLiteral("Kostenart")));
    lvData->AddColumn(QStringLiteral("Code"), 90, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Matchcode"), 110, taLeftJustify, QStringLiteral("Kurzbezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Typ"), 50, taLeftJustify, QStringLiteral("Art_ID"), dsDataSource);
    // Only column 3 is rewritten, from the stored kind to a letter: V for kaVariabel, F for any
    // other value.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col == 3)
            text = static_cast<TBaseKostenart*>(static_cast<TRecord*>(instance))->LArt_Nr() == kaVariabel ? QStringLiteral("V") : QStringLiteral("F");
    });
    lvData->Loaded();
    BelegarchivBrowse(this);
    resize(520, 380);
}

// ---------------------------------------------------------------- group cost type

QString KonzernKostenartKostenarten(int32_t konzernKostenartID)
{
    // The walk ends at the first cost type with another link or at ten codes, where ", ..." marks
    // the cut; this keeps the cell short and the reading bounded. An empty result means that no
    // linked cost type was found, and TfmKonzernkostenartD then allows the kind to be changed.
    QStringList codes;
    TBaseKostenart k;
    k.GetPB()->SetStatusFilter({9});
    k.SetKeyRKonzernKostenart(konzernKostenartID);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKonzKostenart_ID == konzernKostenartID; k.GetPB()->Next()) {
        codes << k.LCode().trimmed();
        if (codes.size() == 10)
            return codes.join(QStringLiteral(", ")) + QStringLiteral(", ...");
    }
    return codes.join(QStringLiteral(", "));
}

TfmKonzernkostenartD::TfmKonzernkostenartD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmKonzernkostenartD"));
    setWindowTitle(QStringLiteral("Konzernkostenart"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QStringLiteral("KonzernKostenart")));
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkEdit>(this, f, "Code", "edCode", "&Code:", 14, true);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);
    cbKostentyp = koartTyp(this, f);
    edAlternativBez = StammTextFeld<TMkEdit>(this, f, "AlternativBez", "edAlternativBez", "&Alternativ-Bez.:", 80);
    // A new record has id 0 and cannot be referred to yet, so its kind is free. Changing it later
    // could leave fixed cost types linked to a variable group cost type, hence the lock on the
    // box.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* k = static_cast<TBaseKonzernKostenart*>(dsDataSource->GetDataRec());
        cbKostentyp->setCurrentIndex(std::clamp(int(k->LArt_Nr()), 0, 1));
        // The kind stays while cost types of that kind refer to it.
        cbKostentyp->setEnabled(k->fID == 0 || KonzernKostenartKostenarten(k->fID).isEmpty());
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        static_cast<TBaseKonzernKostenart*>(dsDataSource->GetDataRec())->SArt_Nr(TKoarttyp(std::max(0, cbKostentyp->currentIndex())));
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(460, 220);
}

TfmKonzernKostenartB::TfmKonzernKostenartB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmKonzernKostenartB"));
    setWindowTitle(QStringLiteral("Konzernkonstenarten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QStringLiteral("KonzernKostenart")));
    lvData->AddColumn(QStringLiteral("Konzernkoart"), 100, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 40, taLeftJustify, QStringLiteral("Art_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Kostenarten"), 220, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    // Column 3 is not a stored value: each request for its text runs a search over the cost types
    // of that row.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* k = static_cast<TBaseKonzernKostenart*>(static_cast<TRecord*>(instance));
        if (col == 1)
            text = k->LArt_Nr() == kaVariabel ? QStringLiteral("V") : QStringLiteral("F");
        else if (col == 3)
            text = KonzernKostenartKostenarten(k->fID);
    });
    // FuerArt gives the kind the list is restricted to, and 255 lets every kind through. A record
    // of another class is not hidden.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        auto* k = dynamic_cast<TBaseKonzernKostenart*>(instance);
        displayIf = !k || FuerArt() == 255 || int(k->LArt_Nr()) == FuerArt();
    };
    lvData->Loaded();
    resize(620, 380);
}

void TfmKonzernKostenartB::EvalFind(QWidget* control, bool force)
{
    // A variant starts at the beginning when no group cost type of its kind has the typed code.
    if (FuerArt() != 255 && !edFind->text().trimmed().isEmpty()) {
        // The code may exist and still belong to the other kind, which the filter keeps out of the
        // list. In the fixed variant, typing the code of a variable group cost type therefore
        // leads to the first row. A blank entry and the unrestricted list go straight to the
        // search of the base class.
        TBaseKonzernKostenart k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyCode(edFind->text().trimmed().toUpper());
        k.GetPB()->Get(5);
        if (k.GetPB()->status() != 0 || int(k.LArt_Nr()) != FuerArt()) {
            RefreshDataFirst();
            return;
        }
    }
    TFormCustomBrowse::EvalFind(control, force);
}

TfmKonzernKostenartFixB::TfmKonzernKostenartFixB(QWidget* owner) : TfmKonzernKostenartB(owner)
{
    // The two variants are classes of their own, so that the link field in TfmKostenartD can name
    // them by type. This name replaces the one the base constructor has already set.
    setObjectName(QStringLiteral("fmKonzernKostenartFixB"));
}

TfmKonzernKostenartVariabelB::TfmKonzernKostenartVariabelB(QWidget* owner) : TfmKonzernKostenartB(owner)
{
    setObjectName(QStringLiteral("fmKonzernKostenartVariabelB"));
}

// ---------------------------------------------------------------- new account

TfmKontoNew::TfmKontoNew(QWidget* owner) : TFormBaseDetail(owner)
{
    // The radio buttons share the group box as parent, which makes them exclude each other. One is
    // checked from the start: Sachkonto for a cash-basis client, Kundenkonto otherwise.
    setObjectName(QStringLiteral("fmKontoNew"));
    setWindowTitle(QStringLiteral("Konto neu anlegen"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Was für ein Konto wollen Sie anlegen?"), this));
    auto* g = new QGroupBox(QStringLiteral("Kontoart:"), this);
    auto* gl = new QVBoxLayout(g);
    rbSachkonto = new QRadioButton(QStringLiteral("&Sachkonto"), g);
    rbKundenkonto = new QRadioButton(QStringLiteral("&Kundenkonto"), g);
    rbLieferantenkonto = new QRadioButton(QStringLiteral("&Lieferantenkonto"), g);
    for (QRadioButton* r : {rbSachkonto, rbKundenkonto, rbLieferantenkonto})
        gl->addWidget(r);
    v->addWidget(g);
    (firmenStamm && firmenStamm->fEinAus_Modus ? rbSachkonto : rbKundenkonto)->setChecked(true);
    auto* h = new QHBoxLayout;
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    nbAbbruch->setObjectName(QStringLiteral("nbAbbruch"));
    h->addStretch(1);
    h->addWidget(nbOk);
    h->addWidget(nbAbbruch);
    v->addLayout(h);
    nbOk->setDefault(true);
    // The kind is kept apart from the modal result: as a result, 2 would read as a cancel.
    auto ok = [this] {
        // One button is checked at any time, so the last case needs no test of its own: 1 is
        // Sachkonto, 2 Kundenkonto and 3 Lieferantenkonto.
        Art = rbSachkonto->isChecked() ? 1 : rbKundenkonto->isChecked() ? 2 : 3;
        SetModalResult(mrOk);
    };
    connect(nbOk, &QPushButton::clicked, this, ok);
    connect(nbAbbruch, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // The action is in no menu; adding it to the window is what makes its shortcut work. Escape
    // then ends the dialog like the cancel button.
    QAction* esc = NewAction(QStringLiteral("miSchliessen"), QStringLiteral("&Schließen"));
    esc->setShortcut(Qt::Key_Escape);
    addAction(esc);
    connect(esc, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
}

int KontoNeuArtFragen()
{
    // The form object outlives ShowModal, so Art can still be read, and it is released on return.
    // Any result but mrOk gives -1, which stands for no kind of account.
    std::unique_ptr<TfmKontoNew> d(TFormBase::CreateForm<TfmKontoNew>());
    return d->ShowModal() == mrOk ? d->Art : -1;
}
