#include "app/converters/FVtlImportD.h"

#include "app/converters/framework/VtlImportConverter.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/core/DSystemKl.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmVtlImportD::TfmVtlImportD(QWidget* owner)
    : TFormBase(owner), pcAll(std::make_unique<TPropCollector>(QStringLiteral("VtlImport"), false)),
      pcPath(std::make_unique<TPropCollector>(QString(), false))
{
    setObjectName(QStringLiteral("fmVtlImportD"));
    setWindowTitle(QStringLiteral("Veltara Spezialimporte"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Schnittstelle:"), this), 0, 0);
    cxSchnittstelle = new QComboBox(this);
    cxSchnittstelle->setObjectName(QStringLiteral("cxSchnittstelle"));
    grid->addWidget(cxSchnittstelle, 0, 1, 1, 2);
    for (int i = 0; i < 4; ++i) {
        lbFile[i] = new QLabel(QStringLiteral("Datei%1:").arg(i + 1), this);
        edFile[i] = new QLineEdit(this);
        edFile[i]->setObjectName(QStringLiteral("edFile%1").arg(i + 1));
        nbFile[i] = new QPushButton(QStringLiteral("..."), this);
        nbFile[i]->setObjectName(QStringLiteral("nbFile%1").arg(i + 1));
        grid->addWidget(lbFile[i], i + 1, 0);
        grid->addWidget(edFile[i], i + 1, 1);
        grid->addWidget(nbFile[i], i + 1, 2);
        ConnectGuarded(nbFile[i], &QPushButton::clicked, [this, i] { dateiWaehlen(i); });
        pcPath->Add(edFile[i]->objectName(), [e = edFile[i]] { return e->text(); }, [e = edFile[i]](const QString& v) { e->setText(v); }, 1);
    }
    cbFilesLoeschne = new QCheckBox(QStringLiteral("Dateien nach dem Import löschen"), this);
    cbFilesLoeschne->setObjectName(QStringLiteral("cbFilesLoeschne"));
    layout->addWidget(cbFilesLoeschne);
    auto* menue = new QHBoxLayout;
    chkMenuepunkt = new QCheckBox(QStringLiteral("im Menü anzeigen"), this);
    chkMenuepunkt->setObjectName(QStringLiteral("chkMenuepunkt"));
    lbMenuebezeichnung = new QLabel(QStringLiteral("Menübezeichnung:"), this);
    edMenuebezeichnung = new QLineEdit(this);
    edMenuebezeichnung->setObjectName(QStringLiteral("edMenuebezeichnung"));
    btnSpeichern = new QPushButton(QStringLiteral("Speichern"), this);
    btnSpeichern->setObjectName(QStringLiteral("btnSpeichern"));
    menue->addWidget(chkMenuepunkt);
    menue->addWidget(lbMenuebezeichnung);
    menue->addWidget(edMenuebezeichnung, 1);
    menue->addWidget(btnSpeichern);
    layout->addLayout(menue);
    const auto box = [](QCheckBox* c) {
        return std::pair {std::function<QString()>([c] { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }),
                          std::function<void(const QString&)>([c](const QString& v) { c->setChecked(v == QLatin1String("1")); })};
    };
    pcPath->Add(QStringLiteral("edMenuebezeichnung"), [this] { return edMenuebezeichnung->text(); },
                [this](const QString& v) { edMenuebezeichnung->setText(v); }, 1);
    pcPath->Add(QStringLiteral("chkMenuepunkt"), box(chkMenuepunkt).first, box(chkMenuepunkt).second, 1);
    pcPath->Add(QStringLiteral("cbFilesLoeschne"), box(cbFilesLoeschne).first, box(cbFilesLoeschne).second, 1,
                [this] { return cbFilesLoeschne->isEnabled(); });
    pcAll->Add(QStringLiteral("cxSchnittstelle"), [this] { return cxSchnittstelle->currentText(); }, [](const QString&) { }, 1);
    // The stored converter is taken over only while it is still registered.
    pcAll->OnReadValue = [this](const QString& name, const QString& wert) {
        if (name == QLatin1String("cxSchnittstelle")) {
            const int i = cxSchnittstelle->findText(wert);
            if (i >= 0)
                SelectImport(i);
            return true;
        }
        return false;
    };
    auto* knoepfe = new QHBoxLayout;
    nbConfig = new QPushButton(QStringLiteral("Konfiguration"), this);
    nbConfig->setObjectName(QStringLiteral("nbConfig"));
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbConfig);
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);

    fLaden = true;
    cxSchnittstelle->addItems(VtlImpCreatorMgr::FillConverterStrList());
    cxSchnittstelle->setCurrentIndex(-1);
    fLaden = false;
    pcAll->Load({1});
    if (cxSchnittstelle->currentIndex() < 0 && cxSchnittstelle->count() > 0)
        SelectImport(0);
    menuGeaendert(false);

    connect(cxSchnittstelle, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!fLaden)
            konverterWechsel();
    });
    connect(chkMenuepunkt, &QCheckBox::clicked, this, [this](bool an) {
        edMenuebezeichnung->setEnabled(an);
        if (an && edMenuebezeichnung->text().isEmpty())
            edMenuebezeichnung->setText(cxSchnittstelle->currentText());
        menuGeaendert(true);
    });
    connect(edMenuebezeichnung, &QLineEdit::textEdited, this, [this] { menuGeaendert(true); });
    ConnectGuarded(btnSpeichern, &QPushButton::clicked, [this] {
        pcPath->Save({1});
        if (fMenuChanged)
            fRefreshMenu = true;
        menuGeaendert(false);
    });
    ConnectGuarded(nbConfig, &QPushButton::clicked, [this] { konfiguration(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { Save(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { schliessen(); });
    // The pop-up menu repeats the two buttons with their keys.
    auto* ok = new QAction(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("miOk"));
    ok->setShortcut(Qt::Key_F12);
    auto* abbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    abbrechen->setShortcut(Qt::Key_Escape);
    addAction(ok);
    addAction(abbrechen);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectGuarded(ok, &QAction::triggered, [this] { nbOk->click(); });
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { nbCancel->click(); });
    resize(640, 300);
}

TfmVtlImportD::~TfmVtlImportD() = default;

void TfmVtlImportD::schliessen()
{
    pcAll->Save({1});
    SetModalResult(mrCancel);
}

void TfmVtlImportD::menuGeaendert(bool b)
{
    fMenuChanged = b;
    btnSpeichern->setVisible(b && !chkMenuepunkt->isHidden());
}

void TfmVtlImportD::SelectImport(int index)
{
    fLaden = true;
    cxSchnittstelle->setCurrentIndex(index);
    fLaden = false;
    konverterWechsel();
}

void TfmVtlImportD::OnlyOneImport(const QString& name)
{
    for (QWidget* w : std::initializer_list<QWidget*> {btnSpeichern, edMenuebezeichnung, lbMenuebezeichnung, chkMenuepunkt})
        w->hide();
    const int i = cxSchnittstelle->findText(name);
    if (i >= 0)
        SelectImport(i);
    cxSchnittstelle->setEnabled(false);
}

void TfmVtlImportD::konverterWechsel()
{
    const std::unique_ptr<TBaseVtlImportConverter> k = VtlImpCreatorMgr::CreateVtlImportConverterByName(cxSchnittstelle->currentText());
    if (!k)
        return;
    auto& configs = k->GetVtlImportFileConfigList();
    for (int i = 0; i < 4; ++i) {
        const bool da = i < int(configs.size()) && !configs[size_t(i)].FileBez().isEmpty();
        lbFile[i]->setVisible(da);
        edFile[i]->setVisible(da);
        nbFile[i]->setVisible(da);
        if (da) {
            lbFile[i]->setText(configs[size_t(i)].FileBez());
            fFilter[i] = configs[size_t(i)].FileExts();
        }
        edFile[i]->clear();
    }
    nbConfig->setVisible(bool(k->GetConfigFormClass()));
    cbFilesLoeschne->setEnabled(k->GetShowDeleteFiles());
    edMenuebezeichnung->clear();
    chkMenuepunkt->setChecked(false);
    cbFilesLoeschne->setChecked(true);
    pcPath->SetProfileName(QStringLiteral("VtlImport-") + k->GetFriendlyName());
    pcPath->Load({1});
    if (!k->GetShowDeleteFiles())
        cbFilesLoeschne->setChecked(true);
    menuGeaendert(false);
    edMenuebezeichnung->setEnabled(chkMenuepunkt->isChecked());
}

std::vector<TIntegerString> TfmVtlImportD::GetMenuEntries()
{
    std::vector<TIntegerString> r;
    for (int i = 0; i < cxSchnittstelle->count(); ++i) {
        SelectImport(i);
        if (chkMenuepunkt->isChecked())
            r.push_back({i, edMenuebezeichnung->text()});
    }
    return r;
}

void TfmVtlImportD::dateiWaehlen(int slot)
{
    TFileDialogRequest r;
    r.title = windowTitle();
    r.filter = fFilter[slot];
    r.initialDir = edFile[slot]->text().isEmpty() ? ProgImportOrdnerUSR : QFileInfo(edFile[slot]->text()).absolutePath();
    if (UiServices().FileDialog(r) && !r.fileName.isEmpty())
        edFile[slot]->setText(QDir::toNativeSeparators(r.fileName));
}

void TfmVtlImportD::konfiguration()
{
    const std::unique_ptr<TBaseVtlImportConverter> k = VtlImpCreatorMgr::CreateVtlImportConverterByName(cxSchnittstelle->currentText());
    const TVtlConfigFormFactory fab = k ? k->GetConfigFormClass() : TVtlConfigFormFactory();
    if (!fab)
        return;
    if (edFile[0]->text().trimmed().isEmpty())
        throw EValidationViolation(QString(lbFile[0]->text()).remove(u'&') + QStringLiteral(" Eine Datei muss ausgewählt werden!"));
    const std::unique_ptr<TfmVtlImportConverterConfigBase> f = fab(Application().MainForm());
    f->SetImportFileName(QDir::fromNativeSeparators(edFile[0]->text().trimmed()));
    f->Load();
    f->ShowModal();
}

void TfmVtlImportD::Save()
{
    const QString name = cxSchnittstelle->currentText();
    std::unique_ptr<TBaseVtlImportConverter> impConv = VtlImpCreatorMgr::CreateVtlImportConverterByName(name);
    if (!impConv)
        throw EValidationViolation(QStringLiteral("Keine Schnittstelle gewählt!"));
    auto& configs = impConv->GetVtlImportFileConfigList();
    for (int i = 0; i < 4 && i < int(configs.size()); ++i) {
        QString d = QDir::fromNativeSeparators(edFile[i]->text().trimmed());
        // "@" before a name stands for the converter's all-files mode and stays in front.
        const bool at = d.startsWith(u'@');
        if (at)
            d = d.mid(1);
        if (!d.isEmpty())
            d = QFileInfo(QDir(systemInfo ? systemInfo->Basisordner() : QDir::currentPath()), d).absoluteFilePath();
        impConv->SetInputFileName(i, at && !d.isEmpty() ? u'@' + d : d);
    }
    impConv->SetTmpOutputDir(QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("Spezialimport/") + CleanFilename(name)));
    impConv->SetDeleteFiles(cbFilesLoeschne->isChecked());
    if (!impConv->VorDemLauf())
        return;
    fRuecknahme = {};
    try {
        FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QStringLiteral("Veltara-Import"), [&] {
            WaitInfo(int32_t(0), QStringLiteral("Starte Import..."));
            impConv->StartImport();
        });
    } catch (...) {
        // A failed takeover is undone once this dialog has closed (the restore closes every window).
        fRuecknahme = impConv->Ruecknahme();
        if (fRuecknahme.Archiv.isEmpty())
            throw;
        SetModalResult(mrOk);
        return;
    }
    impConv.reset();
    pcPath->Save({1});
    menuGeaendert(false);
}

void TfmVtlImportD::FormShow()
{
    TFormBase::FormShow();
    if (fAutoStart)
        QMetaObject::invokeMethod(this, [this] { TApplication::Instance().Guard(this, [this] { Save(); }); }, Qt::QueuedConnection);
}

namespace FVtlImportD {

namespace {

QString buchstaben(const QString& caption)
{
    QString r;
    for (const QChar c : caption)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            r += c;
    return r;
}

// The client back from the backup taken before the failed takeover, reopened; the user learns
// what failed and how the client stands.
void ruecknehmen(TfmMainFibu& main, const TBaseVtlImportConverter::TRuecknahme& r)
{
    bool ok = false;
    QString fehler;
    try {
        ok = main.ArchivRuecksichern(r.Archiv, true);
    } catch (const Exception& e) {
        fehler = e.Message();
    }
    if (ok) {
        UiServices().MessageDlg(QStringLiteral("Die %1 ist fehlgeschlagen:\r\n%2\r\n\r\n"
                                               "Der Mandant wurde aus der Sicherung vor der Übernahme zurückgesichert und ist wie vorher.")
                                    .arg(r.Werkzeug, r.Grund),
                                mtInformation, mbOKOnly, 0);
        return;
    }
    UiServices().MessageDlg(QStringLiteral("Die %1 ist fehlgeschlagen:\r\n%2\r\n\r\n"
                                           "Die Rücksicherung des Mandanten ist ebenfalls fehlgeschlagen%3. Der Mandant ist nur zum Teil "
                                           "übernommen; stellen Sie ihn aus der Sicherung %4 wieder her.")
                                .arg(r.Werkzeug, r.Grund, fehler.isEmpty() ? QString() : QStringLiteral(" (") + fehler + u')',
                                     QDir::toNativeSeparators(r.Archiv)),
                            mtError, mbOKOnly, 0);
}

void zeigen(TfmMainFibu* main, int index)
{
    TBaseVtlImportConverter::TRuecknahme r;
    {
        TfmVtlImportD d(Application().MainForm());
        if (index >= 0)
            d.SelectImport(index);
        d.ShowModal();
        if (d.RefreshMenu() && main)
            MenueAufbauen(*main);
        r = d.Ruecknahme();
    }
    // The restore closes every window: the dialog is gone by then.
    if (!r.Archiv.isEmpty() && main)
        ruecknehmen(*main, r);
}

} // namespace

QIcon EintragsBild(const QString& caption)
{
    // The entry's first letter in white on a colour of its own, so that entries tell apart in
    // the tool bar; the same caption always gives the same image.
    QPixmap bild(16, 16);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor farbe = QColor::fromHsv(int(qHash(caption) % 360), 160, 170);
    p.setBrush(farbe);
    p.setPen(farbe.darker(130));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const QString t = caption.trimmed();
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, t.isEmpty() ? QStringLiteral("?") : t.left(1).toUpper());
    p.end();
    return QIcon(bild);
}

void MenueAufbauen(TfmMainFibu& main)
{
    QAction* uebersicht = main.Aktion(QStringLiteral("miImportNeu"));
    if (!uebersicht)
        return;
    QMenu* menue = nullptr;
    for (QObject* o : uebersicht->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o))
            menue = m;
    if (!menue)
        return;
    for (QAction* a : menue->actions())
        if (a->objectName().startsWith(QLatin1String("acSPZIMP"))) {
            // The entry may be the one whose dialog asked for the rebuild: it goes once its
            // signal has returned.
            menue->removeAction(a);
            a->setObjectName(QString());
            a->deleteLater();
        }
    TfmVtlImportD d;
    std::vector<TIntegerString> eintraege = d.GetMenuEntries();
    QAction* vor = menue->actions().isEmpty() ? nullptr : menue->actions().front();
    for (const TIntegerString& e : eintraege) {
        auto* a = new QAction(e.Caption + QStringLiteral("..."), menue);
        a->setObjectName(QStringLiteral("acSPZIMP") + buchstaben(e.Caption));
        a->setToolTip(QStringLiteral("Spezialimport: ") + e.Caption);
        a->setIcon(EintragsBild(e.Caption));
        const int index = e.Index;
        TfmMainFibu* m = &main;
        QObject::connect(a, &QAction::triggered, menue, [m, index] { TApplication::Instance().Guard(m, [m, index] { zeigen(m, index); }); });
        menue->insertAction(vor, a);
    }
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miImportNeu"), [](TfmMainFibu* main) { zeigen(main, -1); });
    // "Extras > Import > mit BMD-Schnittstelle...": the dialog fixed on the BMD converter.
    FMainFibuModulBefehle().insert(QStringLiteral("mifuerBMDFIBU"), [](TfmMainFibu*) {
        TfmVtlImportD d(Application().MainForm());
        d.OnlyOneImport(QStringLiteral("BMD Schnittstelle FIBU"));
        d.ShowModal();
    });
    // The entries of converters marked "im Menü anzeigen", read each time the special-import menu
    // opens: the settings store is not open while the main window builds its menus.
    FMainFibuMenueErgaenzungen().push_back([](TfmMainFibu& main) {
        QAction* uebersicht = main.Aktion(QStringLiteral("miImportNeu"));
        for (QObject* o : uebersicht ? uebersicht->associatedObjects() : QObjectList())
            if (auto* m = qobject_cast<QMenu*>(o))
                QObject::connect(m, &QMenu::aboutToShow, m, [&main] { TApplication::Instance().Guard(&main, [&main] { MenueAufbauen(main); }); });
    });
}

} // namespace FVtlImportD
