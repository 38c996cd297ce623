/*
 * Builds the detail window of an export definition and moves its content between the widgets, the
 * managers and the stored record. Loading runs through managerLaden, which fills the manager of
 * the definition's kind (fMgr for text, fCompMgr for compact, fTableMgr for DB), and then zeigen,
 * which fills the pages from it. Edits of sources, tables and fields go into the managers and set
 * the dirty flag, while options and parameters are collected by the data source's before-write
 * event. The source tree holds bare pointers into fMgr and the two lists stand for their elements
 * by row index, so a changed manager needs its view rebuilt.
 */
#include "app/accountingreports/FExportD.h"

#include "app/accountingreports/DefinitionParameterSeite.h"

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/accountingreports/FExportB.h"
#include "app/exchange/engine/ExImTableMgr.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FExportFormatD.h"
#include "base/dialogs/FilterKompaktD.h"
#include "base/dialogs/ListDialogs.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccSchema.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/schema/MkExport.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QIntValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// One choice of the separator box: zeichen is what the definition holds, name is what the box
// shows. The text alone leads back to the character, so two entries must not share a name.
struct TTrenner {
    char16_t zeichen;
    const char* name;
};
// A separator that is not listed is still possible; it is shown and typed as the character itself.
// NUL stands for no separator and needs its name here, as it could not be shown or typed.
const TTrenner kTrenner[] = {{u'\t', "Tabulator"}, {u';', "Semikolon"}, {u',', "Komma"}, {u'\0', "Kein"}};

// The cast is unchecked and relies on the record class the constructor gives the data source. The
// record stays with the data source, so the pointer is fetched again where a save may have come in
// between.
TBaseExport* definitionVon(TMkDataSource* ds) { return static_cast<TBaseExport*>(ds->GetDataRec()); }

// The position of a text is the value of TSkipWhen: the box's index is cast to that type and back,
// so the order here has to follow it.
const char* const kUeberspringen[] = {"nie", "falls leer", "bei Daten"};

TObjectExport* quelleVon(const QTreeWidgetItem* it)
{
    // The root item carries no pointer; its empty value converts to 0 and answers null, like a
    // missing item. The pointer is not owned and ends with its source or with a replaced fMgr.
    return it ? reinterpret_cast<TObjectExport*>(it->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// The table a record class lives in, as a data source is named after it.
QString tabellenName(const TClassInfo* cls)
{
    // The cast gives null for a null class as well as for one that is no record class, so both
    // answer an empty name, and the callers then fall back to something else.
    const auto* rc = dynamic_cast<const TRecordClassInfo*>(cls);
    return rc ? rc->GetTableName() : QString();
}

// The property chain of an expression that is a path "source.property...", from the class of
// the source it names; none for a formula or a path that leads nowhere. rest: the path behind
// the source's name.
std::unique_ptr<TCPropInfoChain> pfadKette(TExportMgr& mgr, const QString& ausdruck, QString& rest)
{
    rest = ausdruck.trimmed();
    // For "Konto.Gruppe.Name" instanz is "Konto" and rest becomes "Gruppe.Name". A text starting
    // with '=' is a formula; its empty instanz keeps the loop below from running at all.
    const QString instanz = rest.startsWith(u'=') ? QString() : TObjectExport::ParseInstanceName(rest);
    // Starts at 0, unlike the tree of the window, so a path may also name the manager's first
    // source, which the tree does not list.
    for (int i = 0; i < mgr.GetPipelineCount() && !instanz.isEmpty() && !rest.isEmpty(); ++i)
        if (TObjectExport* q = mgr.GetPipeline(i); q->IsResponsible(instanz) && q->instanceClass()) {
            // The first source that answers to the name and has a class decides. If its class has
            // no such path the result is null, and no later source is tried.
            auto kette = std::make_unique<TCPropInfoChain>();
            kette->SetRootClass(q->instanceClass());
            return kette->SetPropNameSafe(rest) ? std::move(kette) : nullptr;
        }
    return nullptr;
}

// ASCII letters, digits and underscores with no digit in front: "Konto2" passes, while "2Konto",
// "Konto 2", "Übersicht" and an empty name fail.
bool istBezeichner(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

} // namespace

// Answers the listed name or else the character itself: ';' gives "Semikolon", '|' gives "|".
// TrennzeichenAusText turns both back into the character.
QString TfmExportD::TrennzeichenName(QChar c)
{
    for (const TTrenner& t : kTrenner)
        if (c == QChar(t.zeichen))
            return QString::fromLatin1(t.name);
    return QString(c);
}

// The text may be a listed name or typed freely, and of a free text just the first character
// counts: "||" gives '|', a half-typed "Semi" gives 'S', and "komma" gives 'k' because the names
// are compared with their case. An empty box means the semicolon; no separator at all is "Kein",
// which gives NUL.
QChar TfmExportD::TrennzeichenAusText(const QString& text)
{
    if (text.isEmpty())
        return u';';
    for (const TTrenner& t : kTrenner)
        if (text == QLatin1String(t.name))
            return QChar(t.zeichen);
    return text.at(0);
}

// Drops the characters Windows forbids in file names and the control characters, so that a free
// text can serve as a name: "Konten 1/2" gives "Konten 12.zex".
QString TfmExportD::ZEXDateiVorschlag(const QString& bezeichnung)
{
    const QRegularExpression verboten(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    return bezeichnung.trimmed().remove(verboten) + QStringLiteral(".zex");
}

// Creates and wires the widgets but shows no definition yet; that comes through the data source
// events set near the end. fMgr exists from the start because the page methods use it without a
// null test.
TfmExportD::TfmExportD(QWidget* owner) : TFormBaseCode(owner), fMgr(std::make_unique<TExportMgr>())
{
    setObjectName(QStringLiteral("fmExportD"));
    setWindowTitle(QStringLiteral("Export Konfiguration"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TExport::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    haupt->addLayout(f);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "&Code:", 9);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);
    edDateiname = StammTextFeld<TMkEdit>(this, f, "Dateiname", "edDateiname", "&Dateiname:", 254);
    // Shows the full path the typed name leads to. A temporary TExport carries the text, so the
    // record itself is not touched while the user types.
    connect(edDateiname, &QLineEdit::textChanged, this, [this](const QString& t) {
        TExport probe;
        probe.SDateiname(t);
        edDateiname->setToolTip(FExportB::CalcFQFileName(probe, QString()));
    });
    // The target file's chooser beside its edit.
    nbDateiname = new QToolButton(pnClient);
    nbDateiname->setObjectName(QStringLiteral("nbDateiname"));
    nbDateiname->setText(QStringLiteral("..."));
    {
        int zeile = -1;
        QFormLayout::ItemRole rolle;
        f->getWidgetPosition(edDateiname, &zeile, &rolle);
        // The finished row is taken apart and put back with edit and button side by side. takeRow,
        // unlike removeRow, keeps the label and the edit alive; the two layout items it hands out
        // belong to the caller and are deleted below.
        const QFormLayout::TakeRowResult alt = f->takeRow(zeile);
        auto* z = new QHBoxLayout;
        z->addWidget(edDateiname, 1);
        z->addWidget(nbDateiname);
        f->insertRow(zeile, alt.labelItem ? alt.labelItem->widget() : nullptr, z);
        delete alt.labelItem;
        delete alt.fieldItem;
    }
    ConnectGuarded(nbDateiname, &QToolButton::clicked, [this] { DateinameWaehlen(); });
    edZuletzt = new QLineEdit(pnClient);
    edZuletzt->setObjectName(QStringLiteral("edZuletzt"));
    edZuletzt->setReadOnly(true);
    f->addRow(QStringLiteral("zuletzt exportiert:"), edZuletzt);
    edAnzahl = StammTextFeld<TMkNumericEdit>(this, f, "Anzahl_Exporte", "edAnzahl", "A&nzahl:", 5);
    edAnzahl->SetDecimalLen(0);
    cbArt = new QComboBox(pnClient);
    cbArt->setObjectName(QStringLiteral("cbArt"));
    // The index of an entry is cast to TExportArt and compared with its values, so the order of
    // the entries has to follow that type.
    cbArt->addItems({QStringLiteral("Text"), QStringLiteral("Kompakt"), QStringLiteral("DB")});
    auto* lArt = new QLabel(QStringLiteral("&Art:"), pnClient);
    lArt->setBuddy(cbArt);
    f->addRow(lArt, cbArt);
    // activated comes from a choice of the user and not from setCurrentIndex, so zeigen can set
    // the box without starting artGewechselt.
    connect(cbArt, &QComboBox::activated, this, [this] { artGewechselt(); });
    cbCodierung = new QComboBox(pnClient);
    cbCodierung->setObjectName(QStringLiteral("cbCodierung"));
    // The encoding is kept as the entry's data, so the position in the box has no meaning; zeigen
    // finds the entry again with findData.
    for (const auto& [enc, daten] : TEncDataDict::EncodingData().Items())
        cbCodierung->addItem(daten->Name(), int(enc));
    auto* lCodierung = new QLabel(QStringLiteral("Codierung:"), pnClient);
    lCodierung->setBuddy(cbCodierung);
    f->addRow(lCodierung, cbCodierung);
    connect(cbCodierung, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    cbStandard = StammHaken(this, f, "Standard", "cbStandard", "Standard");

    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    haupt->addWidget(pcSeiten, 1);
    tsFelder = new QWidget;
    tsFelder->setObjectName(QStringLiteral("tsFelder"));
    auto* fl = new QGridLayout(tsFelder);
    cbTrennzeichen = new QComboBox(tsFelder);
    cbTrennzeichen->setObjectName(QStringLiteral("cbTrennzeichen"));
    cbTrennzeichen->setEditable(true);
    for (const TTrenner& t : kTrenner)
        cbTrennzeichen->addItem(QString::fromLatin1(t.name));
    auto* lTrenner = new QLabel(QStringLiteral("&Trennzeichen:"), tsFelder);
    lTrenner->setBuddy(cbTrennzeichen);
    fl->addWidget(lTrenner, 0, 0);
    fl->addWidget(cbTrennzeichen, 0, 1);
    // Fires for texts set by zeigen too, and so marks the window dirty; zeigen clears the flag at
    // its end. The tooltip explains a name by its character, "Semikolon" by ";", but stays empty
    // for codes up to 32 such as the tab and NUL, which would show nothing.
    connect(cbTrennzeichen, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        const QChar c = TrennzeichenAusText(t);
        cbTrennzeichen->setToolTip(c.unicode() > 32 ? QString(c) : QString());
        SetDirtyData(true);
    });
    cbFeldueberschriften = new QCheckBox(QStringLiteral("Feldüberschriften"), tsFelder);
    cbFeldueberschriften->setObjectName(QStringLiteral("cbFeldueberschriften"));
    cbAnfuehrungszeichen = new QCheckBox(QStringLiteral("Felder in Anführungszeichen"), tsFelder);
    cbAnfuehrungszeichen->setObjectName(QStringLiteral("cbAnfuehrungszeichen"));
    cbFixeLaenge = new QCheckBox(QStringLiteral("Fixe Feldlänge"), tsFelder);
    cbFixeLaenge->setObjectName(QStringLiteral("cbFixeLaenge"));
    fl->addWidget(cbFeldueberschriften, 1, 0, 1, 2);
    fl->addWidget(cbAnfuehrungszeichen, 2, 0, 1, 2);
    fl->addWidget(cbFixeLaenge, 3, 0, 1, 2);
    for (QCheckBox* c : {cbFeldueberschriften, cbAnfuehrungszeichen, cbFixeLaenge})
        connect(c, &QCheckBox::toggled, this, [this] {
            SetDirtyData(true);
            // Fixed lengths need neither separator nor quotes.
            cbTrennzeichen->setEnabled(!cbFixeLaenge->isChecked());
            cbAnfuehrungszeichen->setEnabled(!cbFixeLaenge->isChecked());
        });
    lvFelder = new QTreeWidget(tsFelder);
    lvFelder->setObjectName(QStringLiteral("lvFelder"));
    lvFelder->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ausdruck"), QStringLiteral("Format"), QStringLiteral("Länge")});
    lvFelder->setRootIsDecorated(false);
    fl->addWidget(lvFelder, 4, 0, 1, 2);
    {
        auto* k = new QHBoxLayout;
        nbFeldHinzufuegen = new QPushButton(QStringLiteral("Hinzufügen"), tsFelder);
        nbFeldHinzufuegen->setObjectName(QStringLiteral("nbFeldHinzufuegen"));
        nbFeldEntfernen = new QPushButton(QStringLiteral("Entfernen"), tsFelder);
        nbFeldEntfernen->setObjectName(QStringLiteral("nbFeldEntfernen"));
        nbFeldHoch = new QToolButton(tsFelder);
        nbFeldHoch->setObjectName(QStringLiteral("nbFeldHoch"));
        nbFeldHoch->setArrowType(Qt::UpArrow);
        nbFeldRunter = new QToolButton(tsFelder);
        nbFeldRunter->setObjectName(QStringLiteral("nbFeldRunter"));
        nbFeldRunter->setArrowType(Qt::DownArrow);
        for (QWidget* w : std::initializer_list<QWidget*> {nbFeldHinzufuegen, nbFeldEntfernen, nbFeldHoch, nbFeldRunter})
            k->addWidget(w);
        k->addStretch(1);
        fl->addLayout(k, 5, 0, 1, 2);
    }
    // Creates a labelled edit in the given row and puts it into the member passed by reference.
    // editingFinished comes when the edit loses the focus, so a click into the list first stores
    // the text in the old field and then selects the new one.
    const auto feldEdit = [&](QLineEdit*& e, const char* name, const char* text, int zeile) {
        e = new QLineEdit(tsFelder);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(QString::fromUtf8(text), tsFelder);
        l->setBuddy(e);
        fl->addWidget(l, zeile, 0);
        fl->addWidget(e, zeile, 1);
        connect(e, &QLineEdit::editingFinished, this, [this] { feldUebernehmen(); });
    };
    feldEdit(edFeldName, "edFeldName", "Na&me:", 6);
    feldEdit(edFeldAusdruck, "edFeldAusdruck", "A&usdruck:", 7);
    {
        // The formula editor's button beside the expression.
        nbFeldAusdruck = new QToolButton(tsFelder);
        nbFeldAusdruck->setObjectName(QStringLiteral("nbFeldAusdruck"));
        nbFeldAusdruck->setText(QStringLiteral("..."));
        // feldEdit has put the edit into the grid cell directly. It is taken out so that the cell
        // can hold a layout of edit and button instead.
        fl->removeWidget(edFeldAusdruck);
        auto* z = new QHBoxLayout;
        z->addWidget(edFeldAusdruck, 1);
        z->addWidget(nbFeldAusdruck);
        fl->addLayout(z, 7, 1);
        ConnectGuarded(nbFeldAusdruck, &QToolButton::clicked, [this] { ausdruckBearbeiten(); });
        ConnectGuarded(lvFelder, &QTreeWidget::itemDoubleClicked, [this] { ausdruckBearbeiten(); });
        nbFeldFormat = new QToolButton(tsFelder);
        nbFeldFormat->setObjectName(QStringLiteral("nbFeldFormat"));
        nbFeldFormat->setText(QStringLiteral("..."));
        fl->removeWidget(edFeldFormat);
        auto* zf = new QHBoxLayout;
        zf->addWidget(edFeldFormat, 1);
        zf->addWidget(nbFeldFormat);
        fl->addLayout(zf, 8, 1);
        ConnectGuarded(nbFeldFormat, &QToolButton::clicked, [this] { formatWaehlen(); });
    }
    feldEdit(edFeldFormat, "edFeldFormat", "F&ormat:", 8);
    feldEdit(edFeldLaenge, "edFeldLaenge", "&Länge:", 9);
    // The length is stored in 16 bits, hence the upper limit; feldUebernehmen casts without a
    // further check.
    edFeldLaenge->setValidator(new QIntValidator(0, 65535, edFeldLaenge));
    connect(lvFelder, &QTreeWidget::currentItemChanged, this, [this] { feldZeigen(); });
    ConnectGuarded(nbFeldHinzufuegen, &QPushButton::clicked, [this] { feldHinzufuegen(); });
    ConnectGuarded(nbFeldEntfernen, &QPushButton::clicked, [this] { feldEntfernen(); });
    ConnectGuarded(nbFeldHoch, &QToolButton::clicked, [this] { feldVerschieben(-1); });
    ConnectGuarded(nbFeldRunter, &QToolButton::clicked, [this] { feldVerschieben(1); });
    pcSeiten->addTab(seiteDatenquelle(), QStringLiteral("Datenquelle"));
    pcSeiten->addTab(tsFelder, QStringLiteral("Felder"));

    // The first function supplies default names for the page, the second marks the window dirty.
    // The counter is shared with sources and fields: after a source "Unbenannt1" the next name
    // here is "Unbenannt 2".
    fParameter = new TDefinitionParameterSeite([this] { return QStringLiteral("%1 %2").arg(QStringLiteral("Unbenannt")).arg(++fUnbenannt); },
                                               [this] { SetDirtyData(true); });
    tsParameter = fParameter;
    pcSeiten->addTab(tsParameter, QStringLiteral("Parameter"));
    auto* knoepfe = new QHBoxLayout;
    haupt->addLayout(knoepfe);
    nbInDateiSpeichern = new QPushButton(QStringLiteral("In Datei speichern..."), pnClient);
    nbInDateiSpeichern->setObjectName(QStringLiteral("nbInDateiSpeichern"));
    nbFilterZuruecksetzen = new QPushButton(QStringLiteral("Filter der Benutzer &zurücksetzen"), pnClient);
    nbFilterZuruecksetzen->setObjectName(QStringLiteral("nbFilterZuruecksetzen"));
    nbAusDateiLaden = new QPushButton(QStringLiteral("Aus Datei laden..."), pnClient);
    nbAusDateiLaden->setObjectName(QStringLiteral("nbAusDateiLaden"));
    knoepfe->addWidget(nbAusDateiLaden);
    knoepfe->addWidget(nbInDateiSpeichern);
    ConnectGuarded(nbAusDateiLaden, &QPushButton::clicked, [this] { AusDateiLaden(); });
    knoepfe->addWidget(nbFilterZuruecksetzen);
    knoepfe->addStretch(1);
    ConnectGuarded(nbInDateiSpeichern, &QPushButton::clicked, [this] { InDateiSpeichern(); });
    ConnectGuarded(nbFilterZuruecksetzen, &QPushButton::clicked, [this] { FilterZuruecksetzen(); });

    // Drops the sources, fields and parameters of the definition shown before and starts the
    // numbering of default names again at 1.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        fMgr = std::make_unique<TExportMgr>();
        fUnbenannt = 0;
    });
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject*) { managerLaden(); });
    // The base's handler is called by hand because this one is set in its place. It goes first, as
    // zeigen ends with schutzAnwenden, which reads the state of cbStandard.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        zeigen();
    });
    // Collects what is still in the widgets before the record is written. feldUebernehmen is
    // needed here because a save can start while a field's edit has the focus and has not yet sent
    // editingFinished.
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) {
        feldUebernehmen();
        TBaseExport* d = definitionVon(dsDataSource);
        // The kind goes into the record now, because the after-write event picks the manager to
        // store by it.
        d->SArt_Nr(TExportArt(cbArt->currentIndex()));
        fMgr->seperator = TrennzeichenAusText(cbTrennzeichen->currentText());
        fMgr->colNames = cbFeldueberschriften->isChecked();
        fMgr->inQuotes = cbAnfuehrungszeichen->isChecked();
        fMgr->fixed = cbFixeLaenge->isChecked();
        fMgr->SetEncoding(TExImEncoding(cbCodierung->currentData().toInt()));
        fParameter->Uebernehmen(fMgr->paramNames, fMgr->paramValues);
    });
    // Inside the save's transaction: the record, its general filters and its stream together.
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        // One kind, one stream: each branch stores the manager of its own kind and leaves. A
        // compact or DB definition without a manager gets past both tests and stops at the test
        // for text, so no stream of the wrong kind is written.
        TBaseExport* d = definitionVon(dsDataSource);
        if (d->LArt_Nr() == eaKompakt && fCompMgr) {
            FExportD::SpeichereExCompMgr(*fCompMgr, *d);
            return;
        }
        if (d->LArt_Nr() == eaDB && fTableMgr) {
            FExportD::SpeichereExTableMgr(*fTableMgr, *d);
            return;
        }
        if (d->LArt_Nr() != eaText)
            return;
        // The 0 addresses the general filters, the same ones managerLaden reads for the window.
        // The filters of the individual users are not touched by a save.
        FExportD::SpeicherePipelineFilter(*fMgr, *d, 0);
        FExportD::SpeichereExportMgr(*fMgr, *d);
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(560, 520);
}

// Defined here, where the manager types are complete, as the unique_ptr members need that to
// delete their objects.
TfmExportD::~TfmExportD() = default;

// A copy is the user's own definition, also of a delivered one.
void TfmExportD::ModelInit() { definitionVon(dsDataSource)->fStandard = false; }

// Replaces the managers by what is stored for the record's kind. A load may throw EReadError,
// which leaves the managers half exchanged; artGewechselt handles that. The tree and the lists
// still show the old managers afterwards, so the caller has to run zeigen next.
void TfmExportD::managerLaden()
{
    TBaseExport* d = definitionVon(dsDataSource);
    fUnbenannt = 0;
    fCompMgr.reset();
    fTableMgr.reset();
    if (d->LArt_Nr() == eaText) {
        fMgr = FExportD::LadeExportMgr(*d);
        // The window edits the general filters every user's run starts from.
        FExportD::LadePipelineFilter(*fMgr, *d, 0);
        return;
    }
    // The other kinds get an empty text manager as well, because zeigen and the methods of the
    // source and field pages use fMgr whatever the kind.
    fMgr = std::make_unique<TExportMgr>();
    if (d->LArt_Nr() == eaKompakt)
        fCompMgr = FExportD::LadeExCompMgr(*d);
    else
        fTableMgr = FExportD::LadeExTableMgr(*d);
}

// Asks the box and not the record. Between a choice and artGewechselt the two differ, and zeigen
// has to set the box before it builds the pages that depend on this answer.
bool TfmExportD::kompakt() const { return cbArt->currentIndex() == eaKompakt; }

// Switches the definition to the chosen kind and loads its manager. Sources, tables and fields
// edited but not saved go with the old manager.
void TfmExportD::artGewechselt()
{
    TBaseExport* d = definitionVon(dsDataSource);
    // managerLaden goes by the record's kind, so the choice has to be stored there before the
    // call.
    d->SArt_Nr(TExportArt(cbArt->currentIndex()));
    try {
        managerLaden();
    } catch (const EReadError&) {
        // The stored stream belongs to the kind the definition had.
        fUnbenannt = 0;
        // The failed load may have dropped the old managers without creating new ones, so all
        // three are set again, empty, for the chosen kind.
        fMgr = std::make_unique<TExportMgr>();
        fCompMgr = kompakt() ? std::make_unique<TExCompMgr>() : nullptr;
        fTableMgr = cbArt->currentIndex() == eaDB ? std::make_unique<TExTableMgr>() : nullptr;
    }
    zeigen();
    // Has to come after zeigen, which clears the flag; otherwise the change of kind would not
    // count as something to save.
    SetDirtyData(true);
}

// Fills the widgets from the record and the managers. It expects both to be loaded, and changes
// neither the definition's sources nor its fields.
void TfmExportD::zeigen()
{
    TBaseExport* d = definitionVon(dsDataSource);
    const TDateTime zuletzt = d->Lzuletzt_exportiert();
    // A date part of 0 means that no run has been recorded; it is shown as an empty text and not
    // as the calendar's zero day.
    edZuletzt->setText(zuletzt.DatePart() == 0 ? QString() : zuletzt.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
    cbArt->setCurrentIndex(int(d->LArt_Nr()));
    cbTrennzeichen->setCurrentText(TrennzeichenName(fMgr->seperator));
    cbFeldueberschriften->setChecked(fMgr->colNames);
    cbAnfuehrungszeichen->setChecked(fMgr->inQuotes);
    cbFixeLaenge->setChecked(fMgr->fixed);
    cbCodierung->setCurrentIndex(cbCodierung->findData(int(fMgr->GetEncoding())));
    baumAufbauen();
    // Must follow baumAufbauen: both pages share the boxes on the right and the buttons. For a
    // compact definition fMgr is empty, so quelleZeigen has just cleared and disabled them, and
    // descrZeigen, called from here, fills them again.
    tabellenAufbauen(0, true);
    felderZeigen(0);
    fParameter->Zeigen(fMgr->paramNames, fMgr->paramValues);
    schutzAnwenden();
    // Comes last because setting the separator and the check boxes above has fired their change
    // handlers, which mark the window dirty though the user changed nothing.
    SetDirtyData(false);
}

// Works out what can be edited from the protection of a standard definition, the kind in the box
// and the mode of the window. The file name is not locked here, so a protected definition can
// still be given a target of its own.
void TfmExportD::schutzAnwenden()
{
    // Reads the check box and not the record, so InternerAdmin, who may change it, is also the one
    // who is never locked out by it.
    const bool geschuetzt = cbStandard->isChecked() && !InternerAdmin;
    cbStandard->setEnabled(InternerAdmin);
    edCode->setEnabled(!geschuetzt);
    edBezeichnung->setEnabled(!geschuetzt);
    // The kind of a stored definition stays: its stream was written for it.
    cbArt->setEnabled(!geschuetzt && fMode != dmChange);
    // Sources, fields, parameters and encoding belong to the text kind; a compact definition has
    // the source page for its tables, and a DB definition has none of these pages enabled.
    tsFelder->setEnabled(!geschuetzt && cbArt->currentIndex() == eaText);
    tsDatenquelle->setEnabled(!geschuetzt && (cbArt->currentIndex() == eaText || kompakt()));
    // A compact definition lists whole tables: no data-source names, object lists, filters or fields.
    tvDatenquellen->setVisible(!kompakt());
    pnTabellen->setVisible(kompakt());
    for (QWidget* w : std::initializer_list<QWidget*> {edDQBezeichnung, nbDQEx, nbDQFilter, nbAlleFelder})
        w->setVisible(!kompakt());
    // The label is no member. It is found by the object name it gets in seiteDatenquelle, so the
    // two names have to stay equal.
    if (auto* l = tsDatenquelle->findChild<QLabel*>(QStringLiteral("lbDQBezeichnung")))
        l->setVisible(!kompakt());
    // A table of a compact definition has no index to choose; descrZeigen leaves the edit empty.
    edSortierung->setEnabled(!kompakt());
    tsParameter->setEnabled(cbArt->currentIndex() == eaText);
    cbCodierung->setEnabled(cbArt->currentIndex() == eaText);
    nbInDateiSpeichern->setEnabled(!geschuetzt);
    nbAusDateiLaden->setEnabled(!geschuetzt);
    // Follows the edit it belongs to, so a name that cannot be typed cannot be picked by the
    // dialog either.
    nbDateiname->setEnabled(edDateiname->isEnabled());
    // Only a text definition's data sources carry filters of their own.
    nbFilterZuruecksetzen->setEnabled(cbArt->currentIndex() == eaText);
}

// For steps that work on the stored definition. A new one has to be saved even when nothing was
// typed, as there is no stored record yet. The answer false means that the save did not happen and
// the caller has to stop.
bool TfmExportD::gespeichert()
{
    if (dirtyData() || InsertModes.Contains(fMode))
        return CheckSaved();
    return true;
}

// Reads the file in two steps. For a stored definition the header just serves to compare the kind;
// for a new one it fills the empty fields and the definition is saved. Then the body goes into the
// stored definition and the window is loaded again from there.
void TfmExportD::AusDateiLaden()
{
    TBaseExport* d = definitionVon(dsDataSource);
    TFileDialogRequest r;
    r.title = QStringLiteral("Export Konfiguration öffnen");
    r.filter = QStringLiteral("Veltara Export|*.zex");
    r.fileName = d->LBezeichnung().trimmed() + QStringLiteral(".zex");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QFile f(r.fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(r.fileName));
    // f stays open for the whole method: LoadBody and LoadBodyComp go on reading where LoadHeader
    // has stopped, so nothing may move the position in between.
    TExport kopf;
    try {
        ZEX::LoadHeader(kopf, f);
    } catch (const EZEXAbbruch&) {
        // An empty file holds no definition.
        return;
    }
    // Noted now, because zeigen clears the flag. A new definition answers false: it is saved
    // completely further down, so nothing is left over.
    const bool geaendert = fMode == dmChange && dirtyData();
    if (fMode == dmChange) {
        // The stored stream was written for the definition's kind; another kind's body is refused.
        if (kopf.LArt_Nr() != d->LArt_Nr())
            throw EValidationViolation(QStringLiteral("Die Datei enthält eine Konfiguration der Art \"%1\", diese hat die Art \"%2\".")
                                           .arg(cbArt->itemText(int(kopf.LArt_Nr())), cbArt->itemText(int(d->LArt_Nr()))));
    } else {
        // What the user has typed wins over the file. A code of 0 and texts of blanks count as not
        // entered.
        if (edCode->GetAsLongint() == 0)
            edCode->SetAsLongint(int(kopf.fCode));
        if (edBezeichnung->text().trimmed().isEmpty())
            edBezeichnung->SetText(kopf.LBezeichnung().trimmed());
        if (edDateiname->text().trimmed().isEmpty())
            edDateiname->SetText(kopf.LDateiname().trimmed());
        // The new definition has not been run itself, so it starts without a date of a last run.
        d->Szuletzt_exportiert(NullDateTime);
        edZuletzt->clear();
        cbArt->setCurrentIndex(int(kopf.LArt_Nr()));
        // The save below then works on an empty manager, and sources or fields set up before do
        // not end up beside those of the file.
        fMgr = std::make_unique<TExportMgr>();
        // The body goes into the stored definition, so a new one is stored first.
        SetDirtyData(true);
        if (!CheckSaved())
            return;
        // Fetched again after the save instead of trusting the pointer from before it.
        d = definitionVon(dsDataSource);
    }
    // The body is written as one unit. A DB definition has no branch here: of its file just the
    // header is used.
    RunInTransaction([&] {
        if (d->LArt_Nr() == eaText)
            ZEX::LoadBody(*d, f);
        else if (d->LArt_Nr() == eaKompakt)
            ZEX::LoadBodyComp(*d, f);
    });
    // Reads back what the body has stored. Unsaved edits of sources, tables and fields give way to
    // it, while the typed code, name and file name stay in their edits, as zeigen does not set
    // those.
    managerLaden();
    zeigen();
    // What was typed in the head of a stored definition is still to be saved.
    SetDirtyData(geaendert);
}

// Lets the user pick the target file and puts it into the edit, as a short relative name where a
// run resolves it to the same file, otherwise as the full path.
void TfmExportD::DateinameWaehlen()
{
    TBaseExport* d = definitionVon(dsDataSource);
    TExport probe;
    probe.SDateiname(edDateiname->text());
    const QString bisher = FExportB::CalcFQFileName(probe, QString());
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Exportdatei");
    r.filter = QStringLiteral("Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt");
    // The dialog opens at the file the present text leads to, or in the export folder when there
    // is none.
    r.initialDir = bisher.isEmpty() ? ProgExportOrdner : QFileInfo(bisher).absolutePath();
    r.fileName = bisher;
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    // Gives the path forward slashes and removes "." and ".." parts, since it is compared as text
    // with the answer of CalcFQFileName below.
    QString datei = QDir::cleanPath(r.fileName);
    // "liste" becomes "liste.txt", while "liste.csv" stays. The extension matters, as it decides
    // between text file and spreadsheet.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".txt");
    // A name relative to the folder of the definition's kind, but only where a run finds the
    // very same file by it.
    const QString basis = d->fStandard ? ProgExportOrdner
                                       : (FibuInfo && !FibuInfo->Basisordner().isEmpty() ? FibuInfo->Basisordner() : ProgBasisOrdnerINST);
    QString wert = datei;
    if (!basis.isEmpty()) {
        // For a client's definition, "sub/a.txt" below the base folder stays relative, as a run
        // takes it against that folder. A file directly in the base folder would shrink to the
        // bare "a.txt", which a run puts into the export folder; unless both are the same folder,
        // the full path is kept. For a file on another drive relativeFilePath answers an absolute
        // path, hence the isRelative test.
        const QString relativ = QDir(basis).relativeFilePath(datei);
        probe.SDateiname(relativ);
        if (!relativ.startsWith(QLatin1String("..")) && QFileInfo(relativ).isRelative() && FExportB::CalcFQFileName(probe, QString()) == datei)
            wert = relativ;
    }
    edDateiname->SetText(wert);
    SetDirtyData(true);
}

// Writes the definition as it is stored, not as the window shows it, hence the save before the
// dialog. Without that save the file would lack the latest edits.
void TfmExportD::InDateiSpeichern()
{
    if (!gespeichert())
        return;
    TBaseExport* d = definitionVon(dsDataSource);
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Export Konfiguration speichern");
    r.filter = QStringLiteral("Veltara Export|*.zex");
    r.fileName = ZEXDateiVorschlag(d->LBezeichnung());
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zex");
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Datei %1 kann nicht angelegt werden.").arg(datei));
    try {
        ZEX::SaveAnyExportToStream(f, *d);
    } catch (...) {
        // A half-written file is no definition anybody could load.
        f.close();
        // The file is closed before this, since Windows does not delete an open file. The rethrow
        // passes the original error on, so the user does not take the export for done.
        QFile::remove(datei);
        throw;
    }
}

// Asks, saves, then deletes: when the user declines or the save does not happen, no filter is
// removed. The save is needed because the filters belong to the stored definition.
void TfmExportD::FilterZuruecksetzen()
{
    if (UiServices().MessageDlg(QStringLiteral("Filter wirklich zurücksetzen?"), mtConfirmation, MsgBtn(mbYes) | MsgBtn(mbNo), 0) != mrYes)
        return;
    if (!gespeichert())
        return;
    TBaseExport* d = definitionVon(dsDataSource);
    FExportD::LoeschePipelineFilter(*d, -1);
}

// After the base's checks, a text definition must have valid source names and fields that parse.
// The first failure throws, with the page and the faulty element already selected.
void TfmExportD::Validate()
{
    TFormBaseCode::Validate();
    if (cbArt->currentIndex() != eaText)
        return;
    // The edit in progress belongs to the field list too and would otherwise escape the parsing
    // below.
    feldUebernehmen();
    // Goes before the fields, because expressions refer to the sources by name: a bad source name
    // is then reported as such and not as a failing expression.
    quellenPruefen();
    for (int i = 0; i < fMgr->fields.Count(); ++i) {
        try {
            fMgr->fields.Items(i)->Parse();
        } catch (...) {
            pcSeiten->setCurrentWidget(tsFelder);
            // Row i of the list stands for field i of fMgr. Selecting it also fills the edits
            // through feldZeigen, so the expression that failed is in front of the user.
            lvFelder->setCurrentItem(lvFelder->topLevelItem(i));
            if (edFeldAusdruck->isEnabled() && edFeldAusdruck->isVisible())
                edFeldAusdruck->setFocus();
            throw;
        }
    }
}

// ---------------------------------------------------------------- data sources

QWidget* TfmExportD::seiteDatenquelle()
{
    // One page for two kinds: text definitions use the tree of sources, compact ones the list of
    // tables, and both share the tab "Tabelle" and the buttons for adding and removing.
    tsDatenquelle = new QWidget;
    tsDatenquelle->setObjectName(QStringLiteral("tsDatenquelle"));
    auto* g = new QGridLayout(tsDatenquelle);
    tvDatenquellen = new QTreeWidget(tsDatenquelle);
    tvDatenquellen->setObjectName(QStringLiteral("tvDatenquellen"));
    tvDatenquellen->setHeaderHidden(true);
    g->addWidget(tvDatenquellen, 0, 0, 2, 1);
    pnTabellen = new QWidget(tsDatenquelle);
    pnTabellen->setObjectName(QStringLiteral("pnTabellen"));
    {
        auto* h = new QHBoxLayout(pnTabellen);
        h->setContentsMargins(0, 0, 0, 0);
        lvTabellen = new QTreeWidget(pnTabellen);
        lvTabellen->setObjectName(QStringLiteral("lvTabellen"));
        lvTabellen->setHeaderLabels({QStringLiteral("Tabelle")});
        lvTabellen->setRootIsDecorated(false);
        h->addWidget(lvTabellen, 1);
        auto* v = new QVBoxLayout;
        const auto pfeil = [&](QToolButton*& b, const char* name, Qt::ArrowType art) {
            b = new QToolButton(pnTabellen);
            b->setObjectName(QString::fromLatin1(name));
            b->setArrowType(art);
            v->addWidget(b);
        };
        pfeil(nbTabHoch, "nbTabHoch", Qt::UpArrow);
        pfeil(nbTabRunter, "nbTabRunter", Qt::DownArrow);
        v->addStretch(1);
        h->addLayout(v);
    }
    // Takes the same grid cells as the tree. schutzAnwenden shows one of the two, depending on the
    // kind.
    g->addWidget(pnTabellen, 0, 0, 2, 1);
    pnTabellen->hide();
    const auto knopf = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QString::fromUtf8(text), tsDatenquelle);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* k = new QHBoxLayout;
    k->addWidget(knopf(nbDQHinzufuegen, "nbDQHinzufuegen", "Hinzufügen"));
    k->addWidget(knopf(nbDQEx, "nbDQEx", "ex"));
    k->addWidget(knopf(nbDQEntfernen, "nbDQEntfernen", "Entfernen"));
    k->addWidget(knopf(nbDQFilter, "nbDQFilter", "Filter..."));
    k->addWidget(knopf(nbAlleFelder, "nbAlleFelder", "Alle Felder"));
    k->addStretch(1);
    g->addLayout(k, 2, 0, 1, 2);

    auto* rechts = new QFormLayout;
    edDQBezeichnung = new QLineEdit(tsDatenquelle);
    edDQBezeichnung->setObjectName(QStringLiteral("edDQBezeichnung"));
    auto* lbDQBezeichnung = new QLabel(QStringLiteral("Bezeichnung:"), tsDatenquelle);
    lbDQBezeichnung->setObjectName(QStringLiteral("lbDQBezeichnung"));
    rechts->addRow(lbDQBezeichnung, edDQBezeichnung);
    g->addLayout(rechts, 0, 1);
    pcDQArt = new QTabWidget(tsDatenquelle);
    pcDQArt->setObjectName(QStringLiteral("pcDQArt"));
    g->addWidget(pcDQArt, 1, 1);
    const auto auswahl = [](QWidget* seite, const char* name) {
        auto* c = new QComboBox(seite);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    tsDQTabelle = new QWidget;
    tsDQTabelle->setObjectName(QStringLiteral("tsDQTabelle"));
    {
        auto* f = new QFormLayout(tsDQTabelle);
        cbHaupttabelle = auswahl(tsDQTabelle, "cbHaupttabelle");
        f->addRow(QStringLiteral("Haupttabelle:"), cbHaupttabelle);
        edSortierung = new QLineEdit(tsDQTabelle);
        edSortierung->setObjectName(QStringLiteral("edSortierung"));
        // Limits the typing to 0 to 255; whether the table has such an index is checked in
        // sortierungUebernehmen.
        edSortierung->setValidator(new QIntValidator(0, 255, edSortierung));
        lbSortierungName = new QLabel(tsDQTabelle);
        lbSortierungName->setObjectName(QStringLiteral("lbSortierungName"));
        auto* z = new QHBoxLayout;
        z->addWidget(edSortierung);
        z->addWidget(lbSortierungName, 1);
        auto* l = new QLabel(QStringLiteral("Sortierung:"), tsDQTabelle);
        l->setBuddy(edSortierung);
        f->addRow(l, z);
        cbDatenbank = auswahl(tsDQTabelle, "cbDatenbank");
        f->addRow(QStringLiteral("Datenbank:"), cbDatenbank);
    }
    pcDQArt->addTab(tsDQTabelle, QStringLiteral("Tabelle"));
    tsDQDetail = new QWidget;
    tsDQDetail->setObjectName(QStringLiteral("tsDQDetail"));
    {
        auto* f = new QFormLayout(tsDQDetail);
        cbDetaildaten = auswahl(tsDQDetail, "cbDetaildaten");
        f->addRow(QStringLiteral("Detaildaten:"), cbDetaildaten);
        cbUeberspringen = auswahl(tsDQDetail, "cbUeberspringen");
        for (const char* t : kUeberspringen)
            cbUeberspringen->addItem(QString::fromLatin1(t));
        f->addRow(QStringLiteral("Überspringen:"), cbUeberspringen);
    }
    pcDQArt->addTab(tsDQDetail, QStringLiteral("Detail"));
    tsDQObjectList = new QWidget;
    tsDQObjectList->setObjectName(QStringLiteral("tsDQObjectList"));
    {
        auto* f = new QFormLayout(tsDQObjectList);
        cbObjectList = auswahl(tsDQObjectList, "cbObjectList");
        QStringList namen;
        TObjectListExport::GetObjectListExportGeneratorNames(namen);
        namen.sort(Qt::CaseInsensitive);
        cbObjectList->addItems(namen);
        f->addRow(QStringLiteral("ObjectList:"), cbObjectList);
    }
    pcDQArt->addTab(tsDQObjectList, QStringLiteral("ObjectList"));

    connect(tvDatenquellen, &QTreeWidget::currentItemChanged, this, [this] { quelleZeigen(); });
    connect(lvTabellen, &QTreeWidget::currentItemChanged, this, [this] { descrZeigen(); });
    // Both kinds use this button, so the kind is asked at the click and not when the connection is
    // made.
    ConnectGuarded(nbDQHinzufuegen, &QPushButton::clicked, [this] { kompakt() ? descrHinzufuegen() : quelleHinzufuegen(false); });
    ConnectGuarded(nbDQEx, &QPushButton::clicked, [this] { quelleHinzufuegen(true); });
    ConnectGuarded(nbDQEntfernen, &QPushButton::clicked, [this] { kompakt() ? descrEntfernen() : quelleEntfernen(); });
    ConnectGuarded(nbTabHoch, &QToolButton::clicked, [this] { descrVerschieben(-1); });
    ConnectGuarded(nbTabRunter, &QToolButton::clicked, [this] { descrVerschieben(1); });
    ConnectGuarded(nbDQFilter, &QPushButton::clicked, [this] { filterBearbeiten(); });
    ConnectGuarded(nbAlleFelder, &QPushButton::clicked, [this] { alleFelder(); });
    // The signal also comes when the edit merely loses the focus. Without the comparison each
    // visit would rebuild the tree and mark the window dirty.
    connect(edDQBezeichnung, &QLineEdit::editingFinished, this, [this] {
        if (TObjectExport* p = aktuelleQuelle(); p && p->instanceName != edDQBezeichnung->text().trimmed())
            quelleUmbenennen(p, edDQBezeichnung->text().trimmed(), false);
    });
    connect(cbDatenbank, &QComboBox::activated, this, [this] { datenbankWaehlen(); });
    connect(cbHaupttabelle, &QComboBox::activated, this, [this] { tabelleWaehlen(); });
    connect(edSortierung, &QLineEdit::editingFinished, this, [this] { sortierungUebernehmen(); });
    connect(cbDetaildaten, &QComboBox::activated, this, [this] { detailWaehlen(); });
    connect(cbUeberspringen, &QComboBox::activated, this, [this] {
        if (TObjectExport* p = aktuelleQuelle()) {
            p->SkipWhen = TSkipWhen(cbUeberspringen->currentIndex());
            SetDirtyData(true);
        }
    });
    // The buttons for filter and fields depend on the list's name and class, so the source is
    // shown again after the choice.
    connect(cbObjectList, &QComboBox::activated, this, [this] {
        if (auto* p = dynamic_cast<TObjectListExport*>(aktuelleQuelle())) {
            p->SetListName(cbObjectList->currentText());
            SetDirtyData(true);
            quelleZeigen();
        }
    });
    return tsDatenquelle;
}

// Builds the tree anew from fMgr and selects waehlen, or the first source when it is null. With no
// source at all the root is selected.
void TfmExportD::baumAufbauen(TObjectExport* waehlen)
{
    // Clearing and filling would send currentItemChanged and run quelleZeigen on items whose
    // source may be deleted already, as after quelleEntfernen. It is called once by hand at the
    // end instead.
    const QSignalBlocker sperre(tvDatenquellen);
    tvDatenquellen->clear();
    auto* wurzel = new QTreeWidgetItem(tvDatenquellen, {QStringLiteral("Datenquellen")});
    std::map<const TObjectExport*, QTreeWidgetItem*> knoten;
    int unbenannt = 0;
    QTreeWidgetItem* gewaehlt = nullptr;
    // Index 0 is skipped; the sources the user sets up begin at 1.
    for (int i = 1; i < fMgr->GetPipelineCount(); ++i) {
        TObjectExport* p = fMgr->GetPipeline(i);
        // A detail hangs below its master if the master came earlier in the manager and so has its
        // item already; otherwise it is put at the root.
        QTreeWidgetItem* oben = wurzel;
        if (auto* rel = dynamic_cast<TMkRelExport*>(p); rel && knoten.count(rel->masterPipeline()))
            oben = knoten[rel->masterPipeline()];
        // The number is just for display: a source without a name keeps its empty instanceName,
        // which the check at the save then reports.
        const QString text = p->instanceName.isEmpty() ? QStringLiteral("%1 %2").arg(QStringLiteral("Unbenannt")).arg(++unbenannt) : p->instanceName;
        auto* it = new QTreeWidgetItem(oben, {text});
        it->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(p)));
        knoten[p] = it;
        if (!gewaehlt && (p == waehlen || !waehlen))
            gewaehlt = it;
    }
    tvDatenquellen->expandAll();
    tvDatenquellen->setCurrentItem(gewaehlt ? gewaehlt : wurzel);
    quelleZeigen();
}

// Null when the root or nothing is selected; the callers test for it.
TObjectExport* TfmExportD::aktuelleQuelle() const { return quelleVon(tvDatenquellen->currentItem()); }

// Shows the selected source at the right and sets the buttons. The casts tell what it is: a table,
// a detail or an object list, and just the matching tab is enabled. Without a source everything is
// cleared and disabled.
void TfmExportD::quelleZeigen()
{
    // While this is set, the handlers for database, table, index and relation return at once, so
    // filling the widgets is not mistaken for a choice of the user. The scope guard resets it on
    // an exception as well.
    fQuelleZeigen = true;
    const auto zurueck = qScopeGuard([this] { fQuelleZeigen = false; });
    TObjectExport* p = aktuelleQuelle();
    auto* tabelle = dynamic_cast<TMkExport*>(p);
    auto* detail = dynamic_cast<TMkRelExport*>(p);
    auto* liste = dynamic_cast<TObjectListExport*>(p);
    edDQBezeichnung->setText(p ? p->instanceName : QString());
    edDQBezeichnung->setEnabled(p);
    pcDQArt->setTabEnabled(0, tabelle);
    pcDQArt->setTabEnabled(1, detail);
    pcDQArt->setTabEnabled(2, liste);
    pcDQArt->setEnabled(p);
    cbDatenbank->clear();
    cbHaupttabelle->clear();
    edSortierung->clear();
    lbSortierungName->clear();
    cbDetaildaten->clear();
    if (tabelle) {
        pcDQArt->setCurrentWidget(tsDQTabelle);
        QStringList namen;
        for (int i = 0; i < Dictionaries()->GetDictCount(); ++i)
            namen << Dictionaries()->GetDictionary(i)->fName;
        cbDatenbank->addItems(namen);
        // A database that is not known here gives -1, which leaves the box without a choice
        // instead of showing a wrong one. The same holds for the class and the relation below.
        cbDatenbank->setCurrentIndex(cbDatenbank->findText(tabelle->GetDictName()));
        if (TDictionary* d = tabelle->dictionary()) {
            QStringList klassen;
            for (int i = 0; i < d->GetRecordCount(); ++i)
                klassen << d->GetRecords(i)->ClassName();
            klassen.sort(Qt::CaseInsensitive);
            klassen.removeDuplicates();
            cbHaupttabelle->addItems(klassen);
        }
        cbHaupttabelle->setCurrentIndex(cbHaupttabelle->findText(tabelle->GetInstClassName()));
        edSortierung->setText(QString::number(tabelle->indexNo));
        const TRecordClassInfo* rc = tabelle->GetDataRecClass();
        // Index 0 means no sort, so it has no name to look up; a class without a table has no
        // index either.
        if (TIndex* x = rc && rc->GetTable() && tabelle->indexNo > 0 ? rc->GetTable()->GetIndexByNo(tabelle->indexNo) : nullptr)
            lbSortierungName->setText(x->fName);
    } else if (detail) {
        pcDQArt->setCurrentWidget(tsDQDetail);
        // The relations offered are those of the master's class; without a master there is no
        // class to ask.
        cbDetaildaten->addItems(TMkRelExport::RelationNames(detail->masterPipeline() ? detail->masterPipeline()->instanceClass() : nullptr));
        cbDetaildaten->setCurrentIndex(cbDetaildaten->findText(detail->propName()));
    } else if (liste) {
        pcDQArt->setCurrentWidget(tsDQObjectList);
        cbObjectList->setCurrentIndex(cbObjectList->findText(liste->listName()));
    }
    cbUeberspringen->setCurrentIndex(p ? int(p->SkipWhen) : 0);
    // A source is added at the root while there is none, below a table or detail while it has
    // no detail yet; a master keeps its details.
    const bool nurSystem = fMgr->GetPipelineCount() <= 1;
    // In effect a definition is one chain: a single source at the root and at most one detail
    // below each table or detail.
    nbDQHinzufuegen->setEnabled(p ? (tabelle || detail) && !p->GetIsMaster() : nurSystem);
    nbDQEx->setEnabled(!p && nurSystem);
    nbDQEntfernen->setEnabled(p && !p->GetIsMaster());
    // A filter needs a finished source: a table with database, class, index and name, a detail
    // with its relation, an object list with its name.
    const bool vollstaendig = tabelle ? tabelle->dictionary() && tabelle->instanceClass() && tabelle->indexNo != 0 && !p->instanceName.isEmpty()
                              : detail ? !detail->propName().isEmpty()
                              : liste  ? !liste->listName().isEmpty()
                                       : false;
    nbDQFilter->setEnabled(vollstaendig && p->instanceClass());
    nbAlleFelder->setEnabled(p && p->instanceClass() && !p->instanceName.isEmpty());
    // Fields need a first source with a class. feldHinzufuegen tests the same again before it adds
    // one.
    nbFeldHinzufuegen->setEnabled(fMgr->GetPipelineCount() > 1 && fMgr->GetPipeline(1)->instanceClass());
}

// Adds an object list, a detail of the selected source, or, with the root selected, a table of
// dbMandant.
void TfmExportD::quelleHinzufuegen(bool objektListe)
{
    TObjectExport* master = aktuelleQuelle();
    // Written without a blank, unlike the default names of fields, because a source's name has to
    // pass istBezeichner at the save.
    const QString name = QStringLiteral("Unbenannt%1").arg(++fUnbenannt);
    TObjectExport* neu = nullptr;
    if (objektListe) {
        // Handing the manager to the constructor is all the registration there is: baumAufbauen
        // finds the new source by going through the manager.
        neu = new TObjectListExport(fMgr.get());
    } else if (auto* m = dynamic_cast<TMKObjectExport*>(master)) {
        auto* rel = new TMkRelExport(fMgr.get());
        rel->SetMasterPipeline(m);
        neu = rel;
    } else {
        auto* t = new TMkExport(fMgr.get());
        t->SetDictionary(dbMandant);
        neu = t;
    }
    neu->instanceName = neu->Name = name;
    SetDirtyData(true);
    baumAufbauen(neu);
}

// A source with details below it stays, since the details refer to it; they have to be removed
// first, from the bottom up.
void TfmExportD::quelleEntfernen()
{
    TObjectExport* p = aktuelleQuelle();
    if (!p || p->GetIsMaster())
        return;
    TObjectExport* master = nullptr;
    // Read before the delete, as the way to the master leads through the source itself.
    if (auto* rel = dynamic_cast<TMkRelExport*>(p))
        master = rel->masterPipeline();
    // From here until baumAufbauen has run, the selected item still holds the deleted pointer, so
    // aktuelleQuelle must not be asked in between.
    delete p;
    SetDirtyData(true);
    baumAufbauen(master);
    // Without a master to return to, baumAufbauen would select the first source, if there is one;
    // the root is selected instead.
    if (!master)
        tvDatenquellen->setCurrentItem(tvDatenquellen->topLevelItem(0));
}

void TfmExportD::quelleUmbenennen(TObjectExport* p, const QString& name, bool eindeutig)
{
    // Named after its table, a source takes the next free number behind a name another source
    // has; a typed name stays as typed and the save checks it.
    QString frei = name;
    // With "Konto" and "Konto2" taken, the first pass turns frei into "Konto2", the second into
    // "Konto3", and the third ends the loop. Upper and lower case count as equal, and p's own name
    // is no conflict. Without eindeutig the loop does not run.
    for (int n = 2; eindeutig; ++n) {
        bool belegt = false;
        for (int i = 0; i < fMgr->GetPipelineCount(); ++i)
            belegt = belegt || (fMgr->GetPipeline(i) != p && fMgr->GetPipeline(i)->instanceName.compare(frei, Qt::CaseInsensitive) == 0);
        if (!belegt || frei.isEmpty())
            break;
        frei = name + QString::number(n);
    }
    p->instanceName = p->Name = frei;
    SetDirtyData(true);
    baumAufbauen(p);
}

// Choosing the same database again returns early; otherwise it would throw away the table and
// index already chosen.
void TfmExportD::datenbankWaehlen()
{
    if (kompakt()) {
        TExImDescr* d = aktuellerDescr();
        if (!d || fQuelleZeigen || cbDatenbank->currentText() == d->DictName())
            return;
        // Another database: its table is chosen anew.
        d->SetDictName(cbDatenbank->currentText());
        SetDirtyData(true);
        // The row's text comes from the table, so the list is rebuilt. The false keeps the entry
        // although it may have no table at this moment.
        tabellenAufbauen(lvTabellen->indexOfTopLevelItem(lvTabellen->currentItem()), false);
        return;
    }
    auto* t = dynamic_cast<TMkExport*>(aktuelleQuelle());
    if (!t || fQuelleZeigen || cbDatenbank->currentText() == t->GetDictName())
        return;
    // Another database: its table and index are chosen anew.
    t->SetDictName(cbDatenbank->currentText());
    t->indexNo = 0;
    SetDirtyData(true);
    quelleZeigen();
}

// Sets the class for the selected table of a compact definition or for the selected table source,
// which then also takes the table's name.
void TfmExportD::tabelleWaehlen()
{
    if (kompakt()) {
        TExImDescr* d = aktuellerDescr();
        if (!d || fQuelleZeigen || !d->fDictionary || cbHaupttabelle->currentText() == d->RecClassName())
            return;
        d->SetRecClassName(cbHaupttabelle->currentText());
        SetDirtyData(true);
        tabellenAufbauen(lvTabellen->indexOfTopLevelItem(lvTabellen->currentItem()), false);
        return;
    }
    auto* t = dynamic_cast<TMkExport*>(aktuelleQuelle());
    if (!t || fQuelleZeigen || !t->dictionary() || cbHaupttabelle->currentText() == t->GetInstClassName())
        return;
    t->SetInstClassName(cbHaupttabelle->currentText());
    // An index number has a meaning within its own table only, so the old one must not be carried
    // over.
    t->indexNo = 0;
    SetDirtyData(true);
    const QString name = tabellenName(t->instanceClass());
    // quelleUmbenennen rebuilds the tree and so shows the source again; without a table name that
    // is left to quelleZeigen.
    if (!name.isEmpty())
        quelleUmbenennen(t, name, true);
    else
        quelleZeigen();
}

// Takes over the typed index number. An empty text converts to 0, which means no sort.
void TfmExportD::sortierungUebernehmen()
{
    auto* t = dynamic_cast<TMkExport*>(aktuelleQuelle());
    if (!t || fQuelleZeigen)
        return;
    // Only a unique index of the table sorts the source; anything else is no sort.
    const int nr = edSortierung->text().toInt();
    const TRecordClassInfo* rc = t->GetDataRecClass();
    TIndex* x = rc && rc->GetTable() && nr > 0 ? rc->GetTable()->GetIndexByNo(nr) : nullptr;
    // If 3 is typed and index 3 is missing or not unique, 0 is stored. The cast cannot overflow,
    // as the edit's validator stops at 255.
    const int16_t neu = x && x->GetUnique() ? int16_t(nr) : int16_t(0);
    if (neu != t->indexNo)
        SetDirtyData(true);
    t->indexNo = neu;
    // Writes the accepted number back into the edit and shows the index's name, so a refused
    // number is seen to become 0.
    quelleZeigen();
}

// The relation determines the class of the detail, so the detail is named after that class's
// table, made unique among the sources.
void TfmExportD::detailWaehlen()
{
    auto* rel = dynamic_cast<TMkRelExport*>(aktuelleQuelle());
    if (!rel || fQuelleZeigen || cbDetaildaten->currentText() == rel->propName())
        return;
    rel->SetPropName(cbDetaildaten->currentText());
    SetDirtyData(true);
    const QString name = tabellenName(rel->instanceClass());
    if (!name.isEmpty())
        quelleUmbenennen(rel, name, true);
    else
        quelleZeigen();
}

void TfmExportD::filterBearbeiten()
{
    TObjectExport* p = aktuelleQuelle();
    if (!p || !p->instanceClass())
        return;
    std::unique_ptr<TfmKompaktFilterDetail> dlg(TFormBase::CreateForm<TfmKompaktFilterDetail>(this));
    // The dialog works on the source's own filter object in fMgr. After OK the dirty flag is what
    // gets it stored, by the after-write event.
    dlg->AddFilter(p->GetValueFilter(), p->instanceClass());
    // The filter is stored with the definition, as the general one of this source.
    if (dlg->ShowData(dmChange) == mrOk)
        SetDirtyData(true);
}

// Appends a field for each readable value of the selected source behind the fields already there.
// For a source "Konto" the property "Nummer" gives the name "Nummer" and the expression
// "Konto.Nummer".
void TfmExportD::alleFelder()
{
    TObjectExport* p = aktuelleQuelle();
    if (!p || !p->instanceClass())
        return;
    // The open edit is stored first, because felderZeigen below fills the edits anew from fMgr.
    feldUebernehmen();
    // The readable values of the class: neither objects nor events.
    const std::unique_ptr<TCPropList> props = TCTypeInfo(p->instanceClass()).CreatePropInfoList(~TypeKindSet({tkClass, tkMethod}));
    for (int i = 0; i < props->Count(); ++i) {
        const TPropInfo* pi = props->Get(i)->GetPropInfo();
        // Without a getter the property has no value an expression could read.
        if (!pi->GetProc)
            continue;
        TExportField* f = fMgr->fields.Add();
        f->name = pi->Name;
        f->expr = p->instanceName + u'.' + pi->Name;
    }
    SetDirtyData(true);
    // Keeps the selected row, whose index is unchanged since the new fields stand behind it.
    felderZeigen(lvFelder->currentItem() ? lvFelder->indexOfTopLevelItem(lvFelder->currentItem()) : 0);
}

void TfmExportD::quellenPruefen()
{
    // Expressions address a source by its name: a name is an identifier, and one per definition.
    for (int i = 1; i < fMgr->GetPipelineCount(); ++i) {
        TObjectExport* p = fMgr->GetPipeline(i);
        QString fehler;
        if (!istBezeichner(p->instanceName))
            fehler = QStringLiteral("'%1' ist kein gültiger Komponentenname").arg(p->instanceName);
        // Compares with the sources before this one, index 0 included, so each pair is tested once
        // and no source can take the name of the first. "Konto" and "konto" are the same name
        // here. The loop is skipped when the name is no identifier at all.
        for (int j = 0; j < i && fehler.isEmpty(); ++j)
            if (fMgr->GetPipeline(j)->instanceName.compare(p->instanceName, Qt::CaseInsensitive) == 0)
                fehler = QStringLiteral("Eine Komponente mit der Bezeichnung %1 existiert bereits").arg(p->instanceName);
        if (fehler.isEmpty()) {
            // Name takes over the checked name, so that both agree before the fields are parsed.
            p->Name = p->instanceName;
            continue;
        }
        pcSeiten->setCurrentWidget(tsDatenquelle);
        // Selects the faulty source, which puts its name into the edit that gets the focus next.
        baumAufbauen(p);
        edDQBezeichnung->setFocus();
        throw EValidationViolation(fehler);
    }
}

// ---------------------------------------------------------------- the tables of a compact definition

void TfmExportD::tabellenAufbauen(int waehlen, bool ohneTabelleEntfernen)
{
    // Row i of the list stands for fDescrs[i], and removing and moving rely on that, so each
    // change of the vector ends with a call of this method. The signals are blocked meanwhile;
    // descrZeigen is called by hand on both ways out.
    const QSignalBlocker sperre(lvTabellen);
    lvTabellen->clear();
    if (!fCompMgr) {
        descrZeigen();
        return;
    }
    // zeigen asks for the removal when a definition is loaded. Calls after an edit pass false,
    // because an entry just added has no table yet and would vanish before the user could choose
    // one.
    auto& descrs = fCompMgr->fDescrs;
    // A table this program's databases no longer know has nothing to export.
    if (ohneTabelleEntfernen)
        std::erase_if(descrs, [](const std::unique_ptr<TExImDescr>& d) { return !d->fTable; });
    int unbenannt = 0;
    for (const auto& d : descrs) {
        QString text = tabellenName(d->RecordClass());
        if (text.isEmpty() && d->fTable)
            text = d->fTable->fName;
        if (text.isEmpty())
            text = QStringLiteral("%1 %2").arg(QStringLiteral("Unbenannt")).arg(++unbenannt);
        new QTreeWidgetItem(lvTabellen, {text});
    }
    // After the last of three rows is removed, waehlen is 2 and the clamp gives 1, the new last
    // row. An empty list has to be left out, as the upper bound would be -1, below the lower one.
    if (lvTabellen->topLevelItemCount() > 0)
        lvTabellen->setCurrentItem(lvTabellen->topLevelItem(std::clamp(waehlen, 0, lvTabellen->topLevelItemCount() - 1)));
    descrZeigen();
}

// Null without a selection and for kinds without a compact manager. Callers that get an answer may
// rely on fCompMgr and on the row being a valid index.
TExImDescr* TfmExportD::aktuellerDescr() const
{
    const int i = lvTabellen->currentItem() ? lvTabellen->indexOfTopLevelItem(lvTabellen->currentItem()) : -1;
    return fCompMgr && i >= 0 && i < int(fCompMgr->fDescrs.size()) ? fCompMgr->fDescrs[size_t(i)].get() : nullptr;
}

// Counterpart of quelleZeigen for the compact kind, on the same widgets. For other kinds it
// returns at once, so it does not overwrite what quelleZeigen has shown.
void TfmExportD::descrZeigen()
{
    if (!kompakt())
        return;
    // Set for the same reason as in quelleZeigen: datenbankWaehlen and tabelleWaehlen ignore what
    // is filled in here.
    fQuelleZeigen = true;
    const auto zurueck = qScopeGuard([this] { fQuelleZeigen = false; });
    TExImDescr* d = aktuellerDescr();
    pcDQArt->setTabEnabled(0, true);
    pcDQArt->setTabEnabled(1, false);
    pcDQArt->setTabEnabled(2, false);
    pcDQArt->setCurrentWidget(tsDQTabelle);
    pcDQArt->setEnabled(d);
    cbDatenbank->clear();
    cbHaupttabelle->clear();
    edSortierung->clear();
    lbSortierungName->clear();
    if (d) {
        for (int i = 0; i < Dictionaries()->GetDictCount(); ++i)
            cbDatenbank->addItem(Dictionaries()->GetDictionary(i)->fName);
        cbDatenbank->setCurrentIndex(cbDatenbank->findText(d->DictName()));
        if (d->fDictionary) {
            QStringList klassen;
            for (int i = 0; i < d->fDictionary->GetRecordCount(); ++i)
                klassen << d->fDictionary->GetRecords(i)->ClassName();
            klassen.sort(Qt::CaseInsensitive);
            klassen.removeDuplicates();
            cbHaupttabelle->addItems(klassen);
        }
        cbHaupttabelle->setCurrentIndex(cbHaupttabelle->findText(d->RecClassName()));
    }
    const int i = d ? lvTabellen->indexOfTopLevelItem(lvTabellen->currentItem()) : -1;
    nbDQHinzufuegen->setEnabled(fCompMgr != nullptr);
    nbDQEntfernen->setEnabled(d);
    // The first row cannot go up and the last cannot go down; without a selection i is -1 and both
    // arrows are off.
    nbTabHoch->setEnabled(i > 0);
    nbTabRunter->setEnabled(i >= 0 && i + 1 < lvTabellen->topLevelItemCount());
}

void TfmExportD::descrHinzufuegen()
{
    if (!fCompMgr)
        return;
    // The new entry starts with dbMandant, so the class box has something to offer; its table is
    // chosen afterwards in tabelleWaehlen.
    auto d = std::make_unique<TExImDescr>(fCompMgr.get());
    d->SetDictionary(dbMandant);
    fCompMgr->fDescrs.push_back(std::move(d));
    SetDirtyData(true);
    tabellenAufbauen(int(fCompMgr->fDescrs.size()) - 1, false);
}

void TfmExportD::descrEntfernen()
{
    const int i = aktuellerDescr() ? lvTabellen->indexOfTopLevelItem(lvTabellen->currentItem()) : -1;
    if (i < 0)
        return;
    fCompMgr->fDescrs.erase(fCompMgr->fDescrs.begin() + i);
    SetDirtyData(true);
    // Selects the row that has moved up into the gap, or the last one when the end was removed.
    tabellenAufbauen(i, false);
}

void TfmExportD::descrVerschieben(int richtung)
{
    const int i = aktuellerDescr() ? lvTabellen->indexOfTopLevelItem(lvTabellen->currentItem()) : -1;
    const int j = i + richtung;
    // i needs its own test: without a selection it is -1, and one step down would give j = 0,
    // which looks valid. The first test also keeps a null fCompMgr from being used.
    if (i < 0 || j < 0 || j >= int(fCompMgr->fDescrs.size()))
        return;
    std::swap(fCompMgr->fDescrs[size_t(i)], fCompMgr->fDescrs[size_t(j)]);
    SetDirtyData(true);
    tabellenAufbauen(j, false);
}

// ---------------------------------------------------------------- fields

void TfmExportD::felderZeigen(int waehlen)
{
    {
        // Without the block, clearing and filling would run feldZeigen for rows in between. The
        // block ends before the call below, which shows the row finally selected.
        const QSignalBlocker sperre(lvFelder);
        lvFelder->clear();
        for (int i = 0; i < fMgr->fields.Count(); ++i) {
            const TExportField* fe = fMgr->fields.Items(i);
            new QTreeWidgetItem(lvFelder, {fe->name, fe->expr, fe->format, fe->len ? QString::number(fe->len) : QString()});
        }
        // max keeps the upper bound at 0 for an empty list, as clamp needs a range that is not
        // reversed; topLevelItem(0) is then null and nothing is selected.
        if (QTreeWidgetItem* it = lvFelder->topLevelItem(std::clamp(waehlen, 0, std::max(0, lvFelder->topLevelItemCount() - 1))))
            lvFelder->setCurrentItem(it);
    }
    feldZeigen();
}

// Shows the selected field, or clears and disables the edits when there is none. It overwrites the
// edits, so text not yet taken over has to be stored by feldUebernehmen beforehand.
void TfmExportD::feldZeigen()
{
    const int i = lvFelder->currentItem() ? lvFelder->indexOfTopLevelItem(lvFelder->currentItem()) : -1;
    const TExportField* f = i >= 0 && i < fMgr->fields.Count() ? fMgr->fields.Items(i) : nullptr;
    edFeldName->setText(f ? f->name : QString());
    edFeldAusdruck->setText(f ? f->expr : QString());
    edFeldFormat->setText(f ? f->format : QString());
    // A length of 0 means that none is set and is shown as an empty text, just as in the list.
    edFeldLaenge->setText(f && f->len ? QString::number(f->len) : QString());
    for (QWidget* w : std::initializer_list<QWidget*> {edFeldName, edFeldAusdruck, edFeldFormat, edFeldLaenge, nbFeldEntfernen})
        w->setEnabled(f);
    // The formula editor is a hook that may be unset; then the expression can still be typed.
    nbFeldAusdruck->setEnabled(f && ListFormulaEditor);
    nbFeldFormat->setEnabled(f);
    nbFeldHoch->setEnabled(f && i > 0);
    nbFeldRunter->setEnabled(f && i + 1 < fMgr->fields.Count());
}

// Stores the edits in the selected field and updates its row in place, without a rebuild. It may
// be called at any time: with no selection or no difference it does nothing, and so does not mark
// the window dirty.
void TfmExportD::feldUebernehmen()
{
    QTreeWidgetItem* it = lvFelder->currentItem();
    const int i = it ? lvFelder->indexOfTopLevelItem(it) : -1;
    if (i < 0 || i >= fMgr->fields.Count())
        return;
    TExportField* f = fMgr->fields.Items(i);
    // An empty text converts to 0, no length; the validator's limit of 65535 is the largest value
    // that fits.
    const uint16_t len = uint16_t(edFeldLaenge->text().toUInt());
    if (f->name == edFeldName->text() && f->expr == edFeldAusdruck->text() && f->format == edFeldFormat->text() && f->len == len)
        return;
    f->name = edFeldName->text();
    f->expr = edFeldAusdruck->text();
    f->format = edFeldFormat->text();
    f->len = len;
    it->setText(0, f->name);
    it->setText(1, f->expr);
    it->setText(2, f->format);
    it->setText(3, len ? QString::number(len) : QString());
    SetDirtyData(true);
}

// Adds a field with a default name at the end and puts the focus on its name, selected as a whole
// so that typing replaces it. The expression stays empty until the user fills it.
void TfmExportD::feldHinzufuegen()
{
    if (fMgr->GetPipelineCount() <= 1 || !fMgr->GetPipeline(1)->instanceClass())
        return;
    // Before the new row is selected, since that replaces the text in the edits.
    feldUebernehmen();
    TExportField* f = fMgr->fields.Add();
    f->name = QStringLiteral("%1 %2").arg(QStringLiteral("Unbenannt")).arg(++fUnbenannt);
    SetDirtyData(true);
    felderZeigen(fMgr->fields.Count() - 1);
    edFeldName->setFocus();
    edFeldName->selectAll();
}

// The edits are not taken over first, as they belong to the field being deleted. The same index
// then selects the next field, or the last one at the end of the list.
void TfmExportD::feldEntfernen()
{
    QTreeWidgetItem* it = lvFelder->currentItem();
    const int i = it ? lvFelder->indexOfTopLevelItem(it) : -1;
    if (i < 0 || i >= fMgr->fields.Count())
        return;
    fMgr->fields.Delete(i);
    SetDirtyData(true);
    felderZeigen(i);
}

// richtung is -1 for up and 1 for down. The edits are stored first, because the list is rebuilt
// from fMgr afterwards.
void TfmExportD::feldVerschieben(int richtung)
{
    feldUebernehmen();
    QTreeWidgetItem* it = lvFelder->currentItem();
    const int i = it ? lvFelder->indexOfTopLevelItem(it) : -1;
    const int j = i + richtung;
    // Field 0 moved up gives j = -1 and stays. Without a selection i is -1 and j may be 0, so both
    // have to be tested.
    if (i < 0 || j < 0 || j >= fMgr->fields.Count())
        return;
    // The order in fMgr is what is stored; the selection follows the field to its new row.
    fMgr->fields.Exchange(i, j);
    SetDirtyData(true);
    felderZeigen(j);
}

// Opens the formula editor on the selected field's expression. If it answers false the field stays
// as it was; otherwise the new text goes through the edits and is stored at the end by
// feldUebernehmen.
void TfmExportD::ausdruckBearbeiten()
{
    QTreeWidgetItem* it = lvFelder->currentItem();
    if (!it || !ListFormulaEditor)
        return;
    feldUebernehmen();
    QString text = edFeldAusdruck->text();
    if (!ListFormulaEditor(edFeldAusdruck, *fMgr->GetFormula(), text))
        return;
    edFeldAusdruck->setText(text);
    // A property path proposes the format of its field and names a field still unnamed.
    QString rest;
    if (const std::unique_ptr<TCPropInfoChain> kette = pfadKette(*fMgr, text, rest)) {
        // The class that holds the path's last property.
        const TClassInfo* besitzer = kette->GetRootClass();
        // For rest "Gruppe.Name" the part before the last dot, "Gruppe", is resolved by a chain of
        // its own, and the class of that property owns "Name". Without a dot the owner is the
        // source's class itself.
        if (const int punkt = rest.lastIndexOf(u'.'); punkt > 0) {
            TCPropInfoChain davor;
            davor.SetRootClass(kette->GetRootClass());
            besitzer = davor.SetPropNameSafe(rest.left(punkt)) ? davor.GetLastProp()->GetClassType() : nullptr;
        }
        // Just record classes know table fields; for other owners, or a property that is no field,
        // the present format stays.
        if (const auto* rc = dynamic_cast<const TRecordClassInfo*>(besitzer))
            if (TField* feld = rc->GetBaseField(kette->GetLastProp()->GetPropInfo()))
                edFeldFormat->setText(feld->GetFormatStr());
        // A name the user has given is kept. For "Gruppe.Name" the proposal is "Name"; without a
        // dot lastIndexOf gives -1 and the whole rest is taken.
        if (edFeldName->text().startsWith(QLatin1String("Unbenannt")))
            edFeldName->setText(rest.mid(rest.lastIndexOf(u'.') + 1));
    }
    feldUebernehmen();
}

// Lets the user choose a format for the selected field. A field without an expression has no value
// to offer formats for, so nothing opens.
void TfmExportD::formatWaehlen()
{
    QTreeWidgetItem* it = lvFelder->currentItem();
    const int i = it ? lvFelder->indexOfTopLevelItem(it) : -1;
    if (i < 0 || i >= fMgr->fields.Count() || edFeldAusdruck->text().trimmed().isEmpty())
        return;
    // The dialog is set up from the field and not from the edits, so a changed expression has to
    // be stored before.
    feldUebernehmen();
    TExportField* feld = fMgr->fields.Items(i);
    // The dialog offers the formats of the value the expression delivers; a property path also
    // names its property, for the texts of an enumeration.
    std::unique_ptr<TfmExportFormatD> dlg(TFormBase::CreateForm<TfmExportFormatD>(this));
    dlg->valueClass = feld->ValueClass();
    QString rest;
    // The dialog gets a bare pointer to this chain, so kette has to live until ShowData is done.
    // For a formula it is null.
    const std::unique_ptr<TCPropInfoChain> kette = pfadKette(*fMgr, feld->expr, rest);
    dlg->pic = kette.get();
    dlg->format = feld->format;
    dlg->move(edFeldFormat->mapToGlobal(QPoint(0, 0)));
    if (dlg->ShowData(dmChange) != mrOk)
        return;
    // The choice goes through the edit, so that feldUebernehmen updates field, row and dirty flag
    // together, and just when the format differs.
    edFeldFormat->setText(dlg->format);
    feldUebernehmen();
}
