#include "app/services/FDBStatus.h"

#include "base/utils/IniFiles.h"

#include "app/services/Taetigkeit.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr TDBSichernArt alleArten[] = {dbsaNormal, dbsaSchnell, dbsaNotfall, dbsaKommandozeile, dbsaNichtVeltara, dbsaMandantJob};
// The backup columns of the client tree, in their order.
constexpr TDBSichernArt spaltenArten[] = {dbsaNormal, dbsaSchnell, dbsaKommandozeile, dbsaNotfall, dbsaNichtVeltara};
constexpr int ersteSicherungsSpalte = 4;

const QColor rot(255, 0, 0);
const QColor orange(255, 165, 0);

} // namespace

void TDBMandantStatus::SicherungenAnlegen()
{
    Sicherungen.clear();
    for (TDBSichernArt art : alleArten)
        Sicherungen.push_back({art, QDateTime(), QString(), QString()});
}

QDateTime TDBMandantStatus::LetzteSicherungDatum() const
{
    QDateTime letzte;
    for (const TLetzteSicherungInfo& s : Sicherungen)
        if (s.HasInfo() && s.Art != dbsaNotfall && (!letzte.isValid() || s.Datum > letzte))
            letzte = s.Datum;
    return letzte;
}

void TDBBenutzerStatus::InstanzHinzufuegen(const QString& text, bool absturz)
{
    TDBBenutzerDetailStatus d;
    if (text.startsWith(QLatin1String("COM:"))) {
        d.ComputerName = text.mid(4);
        d.Status = absturz ? QStringLiteral("Absturz COM") : QStringLiteral("COM");
        ++(absturz ? AbsturzCount : COMCount);
    } else {
        d.ComputerName = QString(text).remove(QStringLiteral("INT:"));
        d.Status = absturz ? QStringLiteral("Absturz") : QStringLiteral("Aktiv");
        ++(absturz ? AbsturzCount : AktivCount);
    }
    Details.push_back(d);
}

void TDBStatusMgr::Start()
{
    BenutzerStatusListe.clear();
    MandantStatusListe.clear();

    DFibuKl::TPBenutzer p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.GetPB()->SetKeyNo(0);
    for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next()) {
        TDBBenutzerStatus b;
        b.AktivAlt = p.LAktiv();
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(p.fSBenutzer_ID);
        s.GetPB()->Get(5);
        if (s.GetPB()->status() == 0) {
            b.Anmeldename = s.LAnmeldename().trimmed();
            b.Name = s.LName().trimmed();
        }
        TTaetigkeitHelper h(true, taActiveUser, &p);
        h.InitLockedList();
        for (int i = 0; i < h.GetLockedRecCount(); ++i)
            b.InstanzHinzufuegen(h.LLockedRecFromList(i)->LAny_Text().trimmed(), false);
        for (int i = 0; i < h.GetCrashedRecCount(); ++i)
            b.InstanzHinzufuegen(h.LCrashedRecFromList(i)->LAny_Text().trimmed(), true);
        BenutzerStatusListe.push_back(std::move(b));
    }

    const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
    const QString standard = DBSichernOrdner(QDir(basis).absoluteFilePath(VeltaraConst::ProductPrefix() + QStringLiteral("Daten")));
    DFibuKl::TMandant m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.GetPB()->SetKeyNo(0);
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        TDBMandantStatus st;
        st.Code = int(m.fCode);
        st.Matchcode = m.LMatchcode().trimmed();
        st.Dir = DBSichernOrdner(QString(m.LOrdner().trimmed()).replace(u'\\', u'/'), basis);
        st.DirOK = QFileInfo(st.Dir).isDir();
        st.SicherungenAnlegen();
        if (st.DirOK) {
            st.DirInFBDaten = st.Dir.startsWith(standard);
            if (QFileInfo::exists(st.Dir + QStringLiteral("RCB.DDD"))) {
                // One reading of the state file for the build and every kind: hundreds of clients are listed.
                const TIniFile ini(st.Dir + QStringLiteral("RCB.DDD"), TIniFile::TLesen::Einmal);
                st.DBVersion = GetBuildCountInt(ini);
                for (TLetzteSicherungInfo& s : st.Sicherungen)
                    s.Datum = TDBSichernMgr::GetLetzteSicherungDBInfo(ini, s.Art, s.ZipFile, s.UserName);
            }
        }
        MandantStatusListe.push_back(std::move(st));
    }
}

QString DBStatusBuildText(const TDBMandantStatus& m)
{
    if (!m.DirOK)
        return QStringLiteral(" fehlt");
    if (m.DBVersion <= 0)
        return QStringLiteral(" leer");
    if (m.DBVersion == DMandant::Build)
        return QString();
    return QStringLiteral("%1 (%2)").arg(m.DBVersion).arg(m.DBVersion - DMandant::Build);
}

std::optional<QColor> DBStatusBuildFarbe(const TDBMandantStatus& m)
{
    if (!m.DirOK)
        return orange;
    if (m.DBVersion < 1)
        return QColor(255, 165, 100);
    if (m.DBVersion > DMandant::Build)
        return rot;
    if (m.DBVersion < DMandant::Build)
        return QColor(0, 0, 255);
    return std::nullopt;
}

std::optional<QColor> DBStatusSicherungFarbe(const TDBMandantStatus& m, TDBSichernArt art, const QDate& heute)
{
    if (m.Code == 999)
        return std::nullopt;
    const QDateTime letzte = m.LetzteSicherungDatum();
    if (!letzte.isValid())
        return QColor(200, 200, 255);
    const auto s = std::find_if(m.Sicherungen.begin(), m.Sicherungen.end(), [art](const TLetzteSicherungInfo& i) { return i.Art == art; });
    if (s == m.Sicherungen.end() || art == dbsaNotfall || !s->HasInfo() || s->Datum != letzte)
        return std::nullopt;
    // Green fading to white for the first days, then light red growing to red.
    const int tage = std::max(0, s->RelTage(heute));
    if (tage <= 6) {
        const int v = std::min(tage * 35, 255);
        return QColor(v, 255, v);
    }
    const int w = std::min(tage * 7, 255);
    return QColor(255, 255 - w, 255 - w);
}

TfmDBStatus::TfmDBStatus(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmDBStatus"));
    auto* box = new QVBoxLayout(this);
    tvBenutzer = new QTreeWidget(this);
    tvBenutzer->setObjectName(QStringLiteral("tvBenutzer"));
    tvBenutzer->setHeaderLabels({QStringLiteral("Anmeldename"), QStringLiteral("Name"), QStringLiteral("Aktiv (alt)"),
                                 QStringLiteral("Aktiv"), QStringLiteral("COM"), QStringLiteral("Absturz")});
    tvMandanten = new QTreeWidget(this);
    tvMandanten->setObjectName(QStringLiteral("tvMandanten"));
    tvMandanten->setHeaderLabels({QStringLiteral("Mandant"), QStringLiteral("Matchcode"), QStringLiteral("Dir"), QStringLiteral("DBBuild"),
                                  QStringLiteral("Normal"), QStringLiteral("Schnell"), QStringLiteral("Kommandozeile"),
                                  QStringLiteral("Notfall"), QStringLiteral("NichtVeltara")});
    for (QTreeWidget* t : {tvBenutzer, tvMandanten})
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nbRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    nbRefresh->setObjectName(QStringLiteral("nbRefresh"));
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    box->addWidget(tvBenutzer, 1);
    box->addWidget(tvMandanten, 2);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbRefresh);
    knoepfe->addWidget(nbCancel);
    box->addLayout(knoepfe);
    ConnectGuarded(nbRefresh, &QPushButton::clicked, [this] { Aktualisieren(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    resize(900, 560);
}

void TfmDBStatus::Create()
{
    TFormBase::Create();
    SetCaption(QStringLiteral("DBStatus"));
}

void TfmDBStatus::FormShow()
{
    TFormBase::FormShow();
    if (std::exchange(FDidShow, true))
        return;
    Aktualisieren();
}

bool TfmDBStatus::FormShortCut(QKeyEvent* key)
{
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        nbCancel->click();
        return true;
    }
    return TFormBase::FormShortCut(key);
}

void TfmDBStatus::Aktualisieren()
{
    for (QTreeWidget* t : {tvBenutzer, tvMandanten}) {
        t->setUpdatesEnabled(false);
        t->clear();
    }
    TDBStatusMgr mgr;
    try {
        mgr.Start();
    } catch (...) {
        for (QTreeWidget* t : {tvBenutzer, tvMandanten})
            t->setUpdatesEnabled(true);
        throw;
    }
    const auto faerben = [](QTreeWidgetItem* item, int spalte, const std::optional<QColor>& farbe) {
        if (farbe)
            item->setBackground(spalte, *farbe);
    };
    const QColor silber(192, 192, 192);
    for (const TDBBenutzerStatus& b : mgr.BenutzerStatusListe) {
        auto* item = new QTreeWidgetItem(tvBenutzer, {b.Anmeldename, b.Name, b.AktivAlt ? QStringLiteral("J") : QString(),
                                                      QString::number(b.AktivCount), QString::number(b.COMCount),
                                                      QString::number(b.AbsturzCount)});
        const bool laeuft = b.AktivCount + b.COMCount > 0;
        if (b.AktivAlt != laeuft)
            faerben(item, 2, rot);
        else if (b.AktivAlt)
            faerben(item, 2, QColor(128, 255, 128));
        if (b.AktivCount != 0)
            faerben(item, 3, silber);
        if (b.COMCount != 0)
            faerben(item, 4, silber);
        if (b.AbsturzCount != 0)
            faerben(item, 5, rot);
        for (const TDBBenutzerDetailStatus& d : b.Details)
            new QTreeWidgetItem(item, {d.Status, d.ComputerName});
    }
    const QDate heute = UiServices().Now().date();
    for (const TDBMandantStatus& m : mgr.MandantStatusListe) {
        QStringList spalten {QString::number(m.Code), m.Matchcode, m.Dir, DBStatusBuildText(m)};
        for (TDBSichernArt art : spaltenArten)
            spalten << m.Sicherungen[size_t(art)].Short(heute);
        auto* item = new QTreeWidgetItem(tvMandanten, spalten);
        if (!m.DirOK)
            faerben(item, 2, orange);
        else if (!m.DirInFBDaten)
            faerben(item, 2, QColor(255, 105, 180));
        faerben(item, 3, DBStatusBuildFarbe(m));
        for (int i = 0; i < int(std::size(spaltenArten)); ++i)
            faerben(item, ersteSicherungsSpalte + i, DBStatusSicherungFarbe(m, spaltenArten[i], heute));
        for (const TLetzteSicherungInfo& s : m.Sicherungen)
            if (s.HasInfo())
                new QTreeWidgetItem(item, {DBSichernPrefix(s.Art), s.Datum.toString(QStringLiteral("dd.MM.yyyy hh:mm")), s.ZipFile,
                                           s.UserName});
    }
    for (QTreeWidget* t : {tvBenutzer, tvMandanten})
        t->setUpdatesEnabled(true);
}
