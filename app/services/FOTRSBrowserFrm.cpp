#include "app/services/FOTRSBrowserFrm.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/IniFiles.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

std::function<QString(const QString& key, const QString& def)> TfrmOTRSBrowser::EinstellungLesen;
std::function<TOTRSBenutzer()> TfrmOTRSBrowser::BenutzerLesen;

namespace {

QString otrsEinstellung(const QString& key, const QString& def)
{
    if (TfrmOTRSBrowser::EinstellungLesen)
        return TfrmOTRSBrowser::EinstellungLesen(key, def);
    std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    return ini ? ini->ReadString(QStringLiteral("EV"), key, def) : def;
}

TOTRSBenutzer otrsBenutzer()
{
    if (TfrmOTRSBrowser::BenutzerLesen)
        return TfrmOTRSBrowser::BenutzerLesen();
    TSBenutzer* s = systemInfo ? systemInfo->Benutzer() : nullptr;
    return s ? TfrmOTRSBrowser::BenutzerVon(*s) : TOTRSBenutzer {};
}

struct OtrsWarten {
    OtrsWarten()
    {
        WaitStart();
        WaitInit(0, 0, QStringLiteral("PFVQ..."));
    }
    ~OtrsWarten() { WaitStop(); }
};

} // namespace

TOTRSBenutzer TfrmOTRSBrowser::BenutzerVon(const TSBenutzer& s)
{
    TOTRSBenutzer b;
    b.Anmeldename = s.LAnmeldename();
    b.Information_3 = s.LInformation_3();
    b.Information_4 = s.LTicket_Passwort();
    b.Passwort = s.LPasswort();
    return b;
}

std::pair<QString, QString> TfrmOTRSBrowser::Zugang()
{
    const TOTRSBenutzer b = otrsBenutzer();
    const QString login = (b.Information_3.isEmpty() ? b.Anmeldename : b.Information_3).toLower();
    QString passwort = b.Information_4;
    if (passwort.isEmpty())
        passwort = b.Passwort.isEmpty() ? otrsEinstellung(QStringLiteral("OTRSPasswort1"), QStringLiteral("brumo")).toLower()
                                        : b.Passwort.toLower();
    return {login, passwort};
}

TfrmOTRSBrowser::TfrmOTRSBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOTRSBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* oben = new QHBoxLayout;
    rbAlle = new QRadioButton(QStringLiteral("Alle"), this);
    rbAlle->setObjectName(QStringLiteral("rbAlle"));
    rbNurOffene = new QRadioButton(QStringLiteral("nur Offene"), this);
    rbNurOffene->setObjectName(QStringLiteral("rbNurOffene"));
    rbNurOffene->setChecked(true);
    oben->addWidget(rbAlle);
    oben->addWidget(rbNurOffene);
    oben->addStretch();
    layout->addLayout(oben);
    vtvData = new QTreeWidget(this);
    vtvData->setObjectName(QStringLiteral("vtvData"));
    vtvData->setRootIsDecorated(false);
    vtvData->setSelectionMode(QAbstractItemView::SingleSelection);
    vtvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtvData->setHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Status"),
                              QStringLiteral("Besitzer"), QStringLiteral("info")});
    const int breiten[] = {100, 200, 67, 100, 150};
    for (int i = 0; i < 5; ++i)
        vtvData->setColumnWidth(i, breiten[i]);
    layout->addWidget(vtvData, 1);
    // Plain connections: the owning form guards the handlers that may raise.
    connect(rbNurOffene, &QRadioButton::clicked, this, [this] { rbNurOffeneClick(); });
}

TfrmOTRSBrowser::~TfrmOTRSBrowser() = default;

void TfrmOTRSBrowser::Verbinden()
{
    if (FConnector)
        return;
    QString adresse = otrsEinstellung(QStringLiteral("OTRSKundenTicketConnector"), QString());
    if (adresse.isEmpty())
        adresse = otrsEinstellung(QStringLiteral("OTRSStandardTicketConnector"), QString());
    auto connector = std::make_unique<TGenericTicketConnector>(adresse);
    const TOTRSBenutzer b = otrsBenutzer();
    const auto [login, passwort] = Zugang();
    TOTRSFehler fehler;
    QString session = connector->SessionCreate(login, passwort, fehler);
    if (fehler.Vorhanden()) {
        const QString zweites = b.Passwort.isEmpty()
            ? otrsEinstellung(QStringLiteral("OTRSPasswort2"), QStringLiteral("tiskov")).toLower()
            : b.Passwort.toLower();
        session = connector->SessionCreate(login, zweites, fehler);
        if (fehler.Vorhanden())
            throw ETicketConnectorError(fehler.Text());
    }
    FConnector = std::move(connector);
    FSessionID = session;
}

void TfrmOTRSBrowser::TicketsLaden()
{
    OtrsWarten warten;
    Verbinden();
    QStringList stati;
    FHasAlle = !rbNurOffene->isChecked();
    if (!FHasAlle)
        stati = {QStringLiteral("open"), QStringLiteral("pending reminder"), QStringLiteral("pending auto"), QStringLiteral("new")};
    TOTRSFehler fehler;
    FTicketIDs = FConnector->TicketSearch(FSessionID, {FKtonr}, stati, fehler);
    FTickets.clear();
    if (FTicketIDs.isEmpty())
        return;
    FTickets = FConnector->TicketGet(FSessionID, FTicketIDs, fehler);
}

void TfrmOTRSBrowser::ReLoad()
{
    vtvData->clear();
    FTicketIDs.clear();
    FTickets.clear();
    UiServices().ProcessMessages();
    TicketsLaden();
    Refresh();
}

void TfrmOTRSBrowser::Refresh()
{
    vtvData->setUpdatesEnabled(false);
    vtvData->clear();
    for (int i = 0; i < FTicketIDs.size(); ++i) {
        const TOTRSTicket t = i < int(FTickets.size()) ? FTickets[size_t(i)] : TOTRSTicket {};
        auto* item = new QTreeWidgetItem(vtvData, {t.TicketNumber, t.Title,
                                                   t.StateType + QStringLiteral(" & ") + t.State + QStringLiteral(" & ") + t.StateID,
                                                   t.Owner, t.Queue + QStringLiteral(" & ") + t.Lock});
        item->setData(0, Qt::UserRole, i);
        const QString art = t.StateType.left(6).toUpper();
        const bool versteckt = art == QLatin1String("MERGED") || (art == QLatin1String("CLOSED") && !rbAlle->isChecked());
        item->setHidden(versteckt);
        if (versteckt)
            item->setSelected(false);
    }
    vtvData->setUpdatesEnabled(true);
}

void TfrmOTRSBrowser::rbNurOffeneClick()
{
    Refresh();
}

void TfrmOTRSBrowser::rbAlleClick()
{
    if (FHasAlle)
        Refresh();
    else
        ReLoad();
}

int TfrmOTRSBrowser::SelektierterIndex() const
{
    const QList<QTreeWidgetItem*> sel = vtvData->selectedItems();
    return sel.size() == 1 ? sel.first()->data(0, Qt::UserRole).toInt() : -1;
}

void TfrmOTRSBrowser::vtvDataDblClick()
{
    FSelected = SelektierterIndex();
}

void TfrmOTRSBrowser::AddFileToSelected(const QString& subject, const QString& fileName)
{
    FSelected = SelektierterIndex();
    if (FSelected < 0 || !FConnector)
        throw ETicketConnectorError(QStringLiteral("Kein Ticket markiert!"));
    QFile datei(fileName);
    if (!QFileInfo(fileName).isFile() || !datei.open(QIODevice::ReadOnly))
        throw ETicketConnectorError(QStringLiteral("Datei Existiert nicht!"));
    TOTRSAnhang anhang;
    const QFileInfo info(fileName);
    anhang.Filename = info.fileName();
    const QString endung = info.suffix().toUpper();
    if (endung == QLatin1String("PDF"))
        anhang.ContentType = QStringLiteral("application/pdf");
    else if (endung == QLatin1String("INI") || endung == QLatin1String("TXT"))
        anhang.ContentType = QStringLiteral("application/octet-stream");
    anhang.Content = datei.readAll();
    TOTRSFehler fehler;
    FConnector->TicketUpdate(FSessionID, FTicketIDs.value(FSelected), subject.isEmpty() ? info.fileName() : subject,
                             QStringLiteral("Datei aus Eigenverwaltung"), anhang, fehler);
    if (fehler.Vorhanden())
        throw ETicketConnectorError(fehler.Text());
}
