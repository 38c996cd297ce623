/*
 * Stores the reactions to the numbered import messages as XML, reads them back, and lets the user
 * edit them in a dialog. TImportErrorMgrToXML does both directions on the manager given by SetMgr,
 * and loading merges into what that manager holds, so callers who want an exact copy clear its
 * configurations first. The dialog uses the same XML as its copying tool: SeterrorMgr fills a
 * private copy, the fields work on that copy, and Save writes the file and then replaces the
 * content of the real manager. Installieren connects the dialog to the menu and the reading of the
 * file to the shell's hook.
 */
#include "app/authority/ImportErrorCfg.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/shell/FMainShared.h"
#include "base/forms/UiServices.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtXml/QDomDocument>

namespace {

const char kMenuBefehl[] = "miStammdatenSystemeinstellungenImportErrorCfg";

// The enumeration names the file stores the results by, in the order of their values.
const std::array<QString, ImportErrorMgrResultCount> kResultNamen = {QStringLiteral("iemrError"),   QStringLiteral("iemrWarning"),
                                                                    QStringLiteral("iemrRepairAndWarning"), QStringLiteral("iemrRepair"),
                                                                    QStringLiteral("iemrIgnore"),  QStringLiteral("iemrDefault")};

// Compares exactly and with case, so "iemrRepair" gives 3 while "iemrrepair" gives -1. The caller
// needs the -1 to keep the present result and note a hint instead of converting a wrong number
// into the enumeration.
int resultAusName(const QString& name)
{
    for (int i = 0; i < ImportErrorMgrResultCount; ++i)
        if (kResultNamen[size_t(i)] == name)
            return i;
    return -1;
}

// A missing child comes back as a null element whose text() is empty. Calls can therefore be
// chained without a check, and isNull() tells a missing element from an empty one.
QDomElement kind(const QDomElement& e, const char* name) { return e.firstChildElement(QString::fromLatin1(name)); }

// The text goes in as a text node, so the serializer escapes characters such as "<" and "&". That
// is what lets the HTML of a description travel through the file as plain text and come back
// unchanged in its markup.
void textKind(QDomDocument& doc, QDomElement& eltern, const QString& name, const QString& text)
{
    QDomElement e = doc.createElement(name);
    e.appendChild(doc.createTextNode(text));
    eltern.appendChild(e);
}

} // namespace

// The separator is added only to a folder that has none: "D:/Import" and "D:/Import/" both give
// "D:/Import/CFG/ImportError.xml". With an empty folder the result is the relative path
// "CFG/ImportError.xml", not one starting at the root.
QString TImportErrorMgrToXML::Standarddatei()
{
    QString o = ProgImportOrdnerSTD;
    if (!o.isEmpty() && !o.endsWith(u'/') && !o.endsWith(u'\\'))
        o += u'/';
    return o + QStringLiteral("CFG/ImportError.xml");
}

// Without a manager, or when configName matches no configuration, the answer is still a valid
// document with an empty root element. The name is compared with case.
QByteArray TImportErrorMgrToXML::SaveToBytes(const QString& configName) const
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("ImportErrorCFG"));
    doc.appendChild(root);
    for (int c = 0; fMgr && c < fMgr->Configs.Count(); ++c) {
        const TImportErrorConfigList* cfg = fMgr->Configs.Item(c);
        if (!configName.isEmpty() && cfg->Name != configName)
            continue;
        QDomElement ce = doc.createElement(QStringLiteral("Config"));
        ce.setAttribute(QStringLiteral("Name"), cfg->Name);
        root.appendChild(ce);
        // The base is stored by its name and only when there is one. LoadFromBytes reads the
        // missing element as "no base", so leaving it out carries information.
        if (cfg->BaseConfig)
            textKind(doc, ce, QStringLiteral("BaseConfig"), cfg->BaseConfig->Name);
        textKind(doc, ce, QStringLiteral("Bezeichnung"), cfg->Bezeichnung);
        for (int i = 0; i < cfg->Count(); ++i) {
            const TImportErrorConfigItem* item = cfg->Item(i);
            QDomElement ie = doc.createElement(QStringLiteral("Item"));
            ce.appendChild(ie);
            textKind(doc, ie, QStringLiteral("ID"), QString::number(item->ID));
            // The result is used directly as an index into the names, so it must lie between 0 and
            // ImportErrorMgrResultCount - 1.
            textKind(doc, ie, QStringLiteral("Result"), kResultNamen[size_t(item->Result)]);
            textKind(doc, ie, QStringLiteral("Bezeichnung"), item->Bezeichnung);
            textKind(doc, ie, QStringLiteral("Beschreibung"), item->Beschreibung);
            // Empty texts are left out. The reader clears the text of each result whose element is
            // missing, so an item without own texts is again without them after a round trip.
            for (int r = 0; r < ImportErrorMgrResultCount; ++r) {
                if (item->MsgText[size_t(r)].isEmpty())
                    continue;
                QDomElement re = doc.createElement(kResultNamen[size_t(r)]);
                ie.appendChild(re);
                textKind(doc, re, QStringLiteral("MsgText"), item->MsgText[size_t(r)]);
            }
        }
    }
    return doc.toByteArray(2);
}

// Works in steps that keep a complete file on disk: write file + ".neu", move the present file to
// ".bak", then give the new one the final name. Each failing step throws, so a caller that
// continues knows the file was written.
void TImportErrorMgrToXML::SaveToFile(const QString& file, const QString& configName)
{
    const QByteArray xml = SaveToBytes(configName);
    const QFileInfo fi(file);
    if (!QDir().mkpath(fi.absolutePath()))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(fi.absolutePath()));
    // The new file is complete before the old one becomes the ".bak".
    QSaveFile out(fi.absoluteFilePath() + QStringLiteral(".neu"));
    // A short write counts as a failure just like a failed open. Without commit() QSaveFile would
    // discard its data and there would be no ".neu" to rename below.
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size() || !out.commit())
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(file, out.errorString()));
    const QString neu = fi.absoluteFilePath() + QStringLiteral(".neu");
    const QString bak = fi.absoluteFilePath() + QStringLiteral(".bak");
    if (fi.exists()) {
        // QFile::rename does not overwrite an existing file, so the backup of the previous save
        // has to go first. If the move to ".bak" fails, the ".neu" is deleted and the present file
        // is still under its own name.
        QFile::remove(bak);
        if (!QFile::rename(fi.absoluteFilePath(), bak)) {
            QFile::remove(neu);
            throw Exception(QStringLiteral("Die Datei %1 kann nicht in %2 umbenannt werden.").arg(file, bak));
        }
    }
    if (!QFile::rename(neu, fi.absoluteFilePath())) {
        if (QFile::exists(bak) && !fi.exists())
            QFile::rename(bak, fi.absoluteFilePath());
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
    }
}

// Only fetches the bytes; the path is passed on as the name of the source that appears in
// exceptions and hints.
void TImportErrorMgrToXML::LoadFromFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(file, f.errorString()));
    LoadFromBytes(f.readAll(), file);
}

// Applies the XML on top of the manager's present content: configurations the document doesn't
// name stay as they are. Unreadable XML and a wrong root element throw before the manager is
// touched, whereas a bad item only produces a hint and the rest is still applied.
void TImportErrorMgrToXML::LoadFromBytes(const QByteArray& xml, const QString& quelle)
{
    // The hints belong to one load. BeimStartLaden reads the same bytes twice with one object and
    // would otherwise report each hint double.
    fHinweise.clear();
    if (!fMgr)
        return;
    QDomDocument doc;
    QString meldung;
    int zeile = 0;
    if (!doc.setContent(xml, &meldung, &zeile))
        throw Exception(QStringLiteral("Die Datei %1 ist keine lesbare XML-Datei (Zeile %2: %3).").arg(quelle).arg(zeile).arg(meldung));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("ImportErrorCFG"))
        throw Exception(QStringLiteral("Die Datei %1 ist keine ImportError-Konfiguration.").arg(quelle));
    for (QDomElement ce = root.firstChildElement(); !ce.isNull(); ce = ce.nextSiblingElement()) {
        // Two spellings are accepted: <Config Name="Bank"> and <Bank> both address the
        // configuration "Bank". An element "Config" without the attribute falls under the second
        // rule and addresses a configuration called "Config".
        const QString name = ce.tagName() == QLatin1String("Config") && ce.hasAttribute(QStringLiteral("Name")) ? ce.attribute(QStringLiteral("Name"))
                                                                                                              : ce.tagName();
        TImportErrorConfigList* cfg = fMgr->Configs.GetItemByName(name);
        if (!cfg)
            continue;
        const QDomElement bez = kind(ce, "Bezeichnung");
        // An empty title counts as a missing one here and leaves the present title. The items
        // below differ: their title is replaced whenever the element exists, even by an empty
        // text.
        if (!bez.isNull() && !bez.text().isEmpty())
            cfg->Bezeichnung = bez.text();
        const QDomElement basis = kind(ce, "BaseConfig");
        // A document without the element removes a base the configuration had before. A
        // configuration that names itself ends up without a base.
        cfg->BaseConfig = basis.isNull() ? nullptr : fMgr->Configs.GetItemByName(basis.text());
        if (cfg->BaseConfig == cfg)
            cfg->BaseConfig = nullptr;
        for (QDomElement ie = ce.firstChildElement(QStringLiteral("Item")); !ie.isNull(); ie = ie.nextSiblingElement(QStringLiteral("Item"))) {
            bool ok = false;
            const int32_t id = kind(ie, "ID").text().trimmed().toInt(&ok);
            // A missing ID, letters, 0 and numbers above ImportErrorMgrMsgCount all end here. The
            // item is skipped with a hint before GetItemByID is asked, so no item is looked up
            // under a number outside the range.
            if (!ok || id < 1 || id > ImportErrorMgrMsgCount) {
                fHinweise << QStringLiteral("%1: Konfiguration %2 enthält den unbekannten Fehlercode \"%3\".").arg(quelle, name, kind(ie, "ID").text());
                continue;
            }
            TImportErrorConfigItem* item = cfg->GetItemByID(id);
            const QDomElement result = kind(ie, "Result");
            // Without the element the item keeps its result. Blanks and line breaks around the
            // name are trimmed, so an indented value is still recognised.
            if (!result.isNull()) {
                const int r = resultAusName(result.text().trimmed());
                if (r < 0)
                    fHinweise << QStringLiteral("%1: Konfiguration %2, Fehlercode %3: das Ergebnis \"%4\" ist unbekannt und bleibt unverändert.")
                                     .arg(quelle, name)
                                     .arg(id)
                                     .arg(result.text());
                else
                    item->Result = TImportErrorMgrResult(r);
            }
            for (int i = 0; i < ImportErrorMgrResultCount; ++i) {
                const QDomElement re = ie.firstChildElement(kResultNamen[size_t(i)]);
                // A missing result element clears the item's own text, the counterpart to
                // SaveToBytes leaving out empty texts. If the element exists but has no "MsgText"
                // in it, the text stays.
                if (re.isNull()) {
                    item->MsgText[size_t(i)].clear();
                    continue;
                }
                const QDomElement text = kind(re, "MsgText");
                if (!text.isNull())
                    item->MsgText[size_t(i)] = text.text();
            }
            if (const QDomElement e = kind(ie, "Bezeichnung"); !e.isNull())
                item->Bezeichnung = e.text();
            if (const QDomElement e = kind(ie, "Beschreibung"); !e.isNull())
                item->Beschreibung = e.text();
        }
    }
}

// An empty answer means there was no file or nothing to report. Any other text is either the
// reason why the manager was left alone or the hints of a load that did take place, so the text
// alone doesn't mark a failure.
QString TImportErrorMgrToXML::BeimStartLaden(TImportErrorMgr& mgr)
{
    const QString datei = Standarddatei();
    if (!QFileInfo::exists(datei))
        return QString();
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(datei, f.errorString());
    const QByteArray xml = f.readAll();
    // Read into a fresh manager first: a broken file must not leave the imports without reactions.
    TImportErrorMgr probe;
    // The trial starts as empty as the real manager will be at its own load, so both runs meet the
    // same conditions.
    probe.Configs.Clear();
    TImportErrorMgrToXML x;
    x.SetMgr(&probe);
    try {
        x.LoadFromBytes(xml, datei);
    } catch (const Exception& e) {
        return e.Message();
    }
    // Reached only after the trial run passed. The manager must be cleared because loading merges,
    // and configurations absent from the file would otherwise survive. The second run uses the
    // bytes already read, so a change of the file in between has no effect.
    mgr.Configs.Clear();
    x.SetMgr(&mgr);
    x.LoadFromBytes(xml, datei);
    return x.Hinweise().join(QStringLiteral("\r\n"));
}

// ------------------------------------------------------------------ the dialog

TfmImportErrorCfg::TfmImportErrorCfg(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmImportErrorCfg"));
    SetCaption(QStringLiteral("ImportError Konfiguration"));
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    haupt->addLayout(kopf);
    cbKonfiguration = new QComboBox(this);
    cbKonfiguration->setObjectName(QStringLiteral("cbKonfiguration"));
    cbBasis = new QComboBox(this);
    cbBasis->setObjectName(QStringLiteral("cbBasis"));
    lbBasisBezeichnung = new QLabel(this);
    lbBasisBezeichnung->setObjectName(QStringLiteral("lbBasisBezeichnung"));
    edBezeichnung = new QLineEdit(this);
    edBezeichnung->setObjectName(QStringLiteral("edBezeichnung"));
    edFehlercode = new QSpinBox(this);
    edFehlercode->setObjectName(QStringLiteral("edFehlercode"));
    // The same range LoadFromBytes accepts, so the dialog can't ask for a message number that a
    // later load would reject.
    edFehlercode->setRange(1, ImportErrorMgrMsgCount);
    edItemBezeichnung = new QLineEdit(this);
    edItemBezeichnung->setObjectName(QStringLiteral("edItemBezeichnung"));
    edBeschreibung = new QTextEdit(this);
    edBeschreibung->setObjectName(QStringLiteral("edBeschreibung"));
    edBeschreibung->setAcceptRichText(true);
    const auto zeile = [&](int z, const QString& text, QWidget* w, QWidget* daneben = nullptr) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        kopf->addWidget(l, z, 0);
        kopf->addWidget(w, z, 1);
        if (daneben)
            kopf->addWidget(daneben, z, 2);
    };
    zeile(0, QStringLiteral("Konfiguration:"), cbKonfiguration, edBezeichnung);
    zeile(1, QStringLiteral("Basis:"), cbBasis, lbBasisBezeichnung);
    zeile(2, QStringLiteral("Fehlercode:"), edFehlercode, edItemBezeichnung);
    auto* raster = new QGridLayout;
    haupt->addLayout(raster);
    QFont fett = font();
    fett.setBold(true);
    // One row for each result. The row number is the value of the enumeration and indexes the
    // three arrays of controls as well as the texts of an item, so the order must not be changed
    // in one place alone.
    for (int r = 0; r < ImportErrorMgrResultCount; ++r) {
        rbResult[size_t(r)] = new QRadioButton(ImportErrorMgrResultAsTEXT[size_t(r)] + u':', this);
        rbResult[size_t(r)]->setObjectName(QStringLiteral("rb") + kResultNamen[size_t(r)]);
        rbResult[size_t(r)]->setMinimumWidth(200);
        edMsgText[size_t(r)] = new QLineEdit(this);
        edMsgText[size_t(r)]->setObjectName(QStringLiteral("ed") + kResultNamen[size_t(r)]);
        edMsgText[size_t(r)]->setMinimumWidth(500);
        edMsgText[size_t(r)]->setFont(fett);
        cbEigenerText[size_t(r)] = new QCheckBox(this);
        cbEigenerText[size_t(r)]->setObjectName(QStringLiteral("cb") + kResultNamen[size_t(r)]);
        raster->addWidget(rbResult[size_t(r)], r, 0);
        raster->addWidget(edMsgText[size_t(r)], r, 1);
        raster->addWidget(cbEigenerText[size_t(r)], r, 2);
        // Connected to clicked, which only the user triggers: ItemZeigen can set the boxes without
        // running this. The row number is captured by value because the handler runs long after
        // the loop. The item itself is not changed here; ItemSpeichern does that.
        ConnectGuarded(cbEigenerText[size_t(r)], &QCheckBox::clicked, [this, r] {
            TImportErrorConfigItem* item = aktuellesItem();
            if (!cbEigenerText[size_t(r)]->isChecked() && item)
                edMsgText[size_t(r)]->setText(item->GetMsgTextEff(TImportErrorMgrResult(r)));
            ZeilenZustand();
        });
    }
    haupt->addWidget(edBeschreibung);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    auto* nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    haupt->addLayout(knoepfe);
    // F12 and Escape do the same as the two buttons. An action without a menu reacts to its
    // shortcut only after addAction has attached it to the form.
    auto* ok = new QAction(this);
    ok->setShortcut(QKeySequence(Qt::Key_F12));
    addAction(ok);
    auto* abbrechen = new QAction(this);
    abbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(abbrechen);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(ok, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { DoCancel(); });
    // By the time this runs the box already shows the new configuration. ItemSpeichern must come
    // first, while the fields still hold the old item's values; KonfigurationZeigen then
    // overwrites them. fLaedt suppresses the handler while the program itself fills the box.
    ConnectGuarded(cbKonfiguration, &QComboBox::currentIndexChanged, [this] {
        if (fLaedt)
            return;
        ItemSpeichern();
        KonfigurationZeigen();
    });
    ConnectGuarded(edFehlercode, &QSpinBox::valueChanged, [this] {
        if (fLaedt)
            return;
        ItemSpeichern();
        ItemZeigen();
    });
    ConnectGuarded(cbBasis, &QComboBox::currentIndexChanged, [this] {
        if (fLaedt)
            return;
        TImportErrorConfigList* b = fKopie ? fKopie->Configs.GetItemByName(cbBasis->currentText()) : nullptr;
        lbBasisBezeichnung->setText(b ? b->Bezeichnung : QString());
        ZeilenZustand();
    });
}

TfmImportErrorCfg::~TfmImportErrorCfg() = default;

// Copies the manager by writing it to XML and reading that into a fresh one, so what the file
// doesn't store isn't in the copy either. The pointer to the target is kept until Save, so the
// manager must outlive the dialog. With null the copy stays empty and Save stores nothing.
void TfmImportErrorCfg::SeterrorMgr(TImportErrorMgr* mgr)
{
    fZiel = mgr;
    fKopie = std::make_unique<TImportErrorMgr>();
    fKopie->Configs.Clear();
    // The item shown belonged to the copy just replaced; ItemSpeichern would write through a
    // dangling pointer if this were kept.
    fGezeigt = nullptr;
    if (!mgr)
        return;
    TImportErrorMgrToXML x;
    x.SetMgr(mgr);
    const QByteArray xml = x.SaveToBytes();
    x.SetMgr(fKopie.get());
    x.LoadFromBytes(xml, QStringLiteral("ImportError"));
}

void TfmImportErrorCfg::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("ImportError Konfiguration"));
    // Clearing and filling the boxes changes their index, which would run the handlers on
    // half-filled lists.
    fLaedt = true;
    cbKonfiguration->clear();
    cbBasis->clear();
    // The blank first entry stands for "no base". ZeilenZustand relies on it when it takes an
    // index above 0 as a chosen base.
    cbBasis->addItem(QString());
    for (int c = 0; fKopie && c < fKopie->Configs.Count(); ++c) {
        // The entries follow the order of the copy's configurations, so the index in the box is
        // also the position in Configs. Sorting the box would break aktuelleKonfiguration.
        cbKonfiguration->addItem(fKopie->Configs.Item(c)->Name);
        cbBasis->addItem(fKopie->Configs.Item(c)->Name);
    }
    cbKonfiguration->setCurrentIndex(cbKonfiguration->count() > 0 ? 0 : -1);
    fLaedt = false;
    KonfigurationZeigen();
}

TImportErrorConfigList* TfmImportErrorCfg::aktuelleKonfiguration() const
{
    const int i = cbKonfiguration->currentIndex();
    return fKopie && i >= 0 && i < fKopie->Configs.Count() ? fKopie->Configs.Item(i) : nullptr;
}

TImportErrorConfigItem* TfmImportErrorCfg::aktuellesItem() const
{
    TImportErrorConfigList* cfg = aktuelleKonfiguration();
    return cfg ? cfg->GetItemByID(edFehlercode->value()) : nullptr;
}

// Fills the fields of the configuration and starts again at message 1. The spin box sends no
// signal when it already stands at 1, and fLaedt mutes it otherwise, so ItemZeigen is called
// directly and runs exactly once.
void TfmImportErrorCfg::KonfigurationZeigen()
{
    TImportErrorConfigList* cfg = aktuelleKonfiguration();
    fLaedt = true;
    const int basis = cfg && cfg->BaseConfig ? cbBasis->findText(cfg->BaseConfig->Name) : 0;
    cbBasis->setCurrentIndex(basis < 0 ? 0 : basis);
    lbBasisBezeichnung->setText(cfg && cfg->BaseConfig ? cfg->BaseConfig->Bezeichnung : QString());
    edBezeichnung->setText(cfg ? cfg->Bezeichnung : QString());
    edFehlercode->setValue(1);
    fLaedt = false;
    ItemZeigen();
}

void TfmImportErrorCfg::ItemZeigen()
{
    TImportErrorConfigItem* item = aktuellesItem();
    // Set before the check, so that with no item to show the pointer is null and ItemSpeichern
    // doesn't write the fields into the item shown before.
    fGezeigt = item;
    if (!item)
        return;
    edItemBezeichnung->setText(item->BezeichnungEff());
    edBeschreibung->setHtml(item->BeschreibungEff());
    for (int r = 0; r < ImportErrorMgrResultCount; ++r) {
        // The buttons share the form as parent and so form one exclusive group: checking the one
        // that matches releases the one checked before.
        rbResult[size_t(r)]->setChecked(item->Result == r);
        // Without an own text the box is unticked and the line shows the effective text, which
        // ZeilenZustand then locks.
        const QString eigen = item->GetMsgText(TImportErrorMgrResult(r));
        cbEigenerText[size_t(r)]->setChecked(!eigen.isEmpty());
        edMsgText[size_t(r)]->setText(eigen.isEmpty() ? item->GetMsgTextEff(TImportErrorMgrResult(r)) : eigen);
    }
    ZeilenZustand();
}

void TfmImportErrorCfg::ZeilenZustand()
{
    TImportErrorConfigItem* item = aktuellesItem();
    TImportErrorConfigList* cfg = aktuelleKonfiguration();
    if (!item || !cfg)
        return;
    const TImportErrorMgrResults erlaubt = item->AllowedResults();
    // Read from the box and not from the configuration, so the rows follow a choice as soon as it
    // is made.
    const bool mitBasis = cbBasis->currentIndex() > 0;
    for (int r = 0; r < ImportErrorMgrResultCount; ++r) {
        const auto res = TImportErrorMgrResult(r);
        // A result can be chosen only if the item allows it, and iemrDefault additionally only
        // while no base is chosen. The text row of iemrDefault stays visible in either case.
        rbResult[size_t(r)]->setEnabled(erlaubt.Contains(res) && !(res == iemrDefault && mitBasis));
        const bool sichtbar = erlaubt.Contains(res) || res == iemrDefault;
        edMsgText[size_t(r)]->setVisible(sichtbar);
        cbEigenerText[size_t(r)]->setVisible(sichtbar);
        edMsgText[size_t(r)]->setEnabled(cbEigenerText[size_t(r)]->isChecked());
    }
}

// Writes to fGezeigt and not to aktuellesItem(), because the handlers call this after the box or
// the number has already moved on. For the same reason the title goes to the item's parent. If no
// button is checked, the result stays as it was.
void TfmImportErrorCfg::ItemSpeichern()
{
    TImportErrorConfigItem* item = fGezeigt;
    if (!item)
        return;
    item->Beschreibung = edBeschreibung->toHtml();
    item->Bezeichnung = edItemBezeichnung->text();
    if (TImportErrorConfigList* cfg = item->Parent())
        cfg->Bezeichnung = edBezeichnung->text();
    for (int r = 0; r < ImportErrorMgrResultCount; ++r) {
        if (rbResult[size_t(r)]->isChecked())
            item->Result = TImportErrorMgrResult(r);
        // An unticked row is stored as empty, so the effective text it displays doesn't become the
        // item's own.
        item->MsgText[size_t(r)] = cbEigenerText[size_t(r)]->isChecked() ? edMsgText[size_t(r)]->text() : QString();
    }
}

// ItemSpeichern comes first, as the item on display has not been stored by any change of number or
// configuration. The file is written before the target is cleared: if SaveToFile throws, the
// imports keep their present reactions. With an empty fDatei only the manager in memory changes.
void TfmImportErrorCfg::Save()
{
    ItemSpeichern();
    TFormBaseDetail::Save();
    if (!fZiel || !fKopie)
        return;
    TImportErrorMgrToXML x;
    x.SetMgr(fKopie.get());
    const QByteArray xml = x.SaveToBytes();
    if (!fDatei.isEmpty())
        x.SaveToFile(fDatei);
    // The edits reach the imports only now; Cancel leaves them as they were.
    fZiel->Configs.Clear();
    x.SetMgr(fZiel);
    x.LoadFromBytes(xml, QStringLiteral("ImportError"));
}

// The manager is handed over before the form is shown, since FormShow fills the boxes from the
// copy made there.
void TfmImportErrorCfg::Zeigen()
{
    std::unique_ptr<TfmImportErrorCfg> f(TFormBase::CreateForm<TfmImportErrorCfg>());
    f->SeterrorMgr(&glbImportErrorMgr());
    f->fDatei = TImportErrorMgrToXML::Standarddatei();
    f->ShowData(dmChange);
}

namespace ImportErrorCfg {

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kMenuBefehl), [](TfmMainFibu*) { TfmImportErrorCfg::Zeigen(); });
    // The file is read again whenever the shell runs these hooks, replacing what the global
    // manager holds. Each call of Installieren appends another hook, so a second call would load
    // and log twice.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) {
        const QString fehler = TImportErrorMgrToXML::BeimStartLaden(glbImportErrorMgr());
        if (!fehler.isEmpty())
            ProtokollLogMeldung(fehler, 7);
    });
}

} // namespace ImportErrorCfg
