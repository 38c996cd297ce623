/*
 * Serves pictures, colours and texts by number for one image group and registers that group beside
 * two others at program start. BildgruppenRegistrieren reads the folder and the address from the
 * ini and passes them to RegisterMe, which keeps a single module in gFibuBilder and hands its bare
 * pointer to the store. Pictures are read from disk at their first request and then kept in the
 * module.
 */
#include "app/shell/FdmDynImageFibu.h"

#include "base/forms/FdmDynImage_Pelkit_MEROA.h"
#include "base/utils/IniFiles.h"
#include "datamodel/forms/FdmDynImage_Shared_Meroa.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QUrl>

namespace {

std::unique_ptr<TdmDynImage_FIBU_MEROA> gFibuBilder;

} // namespace

TdmDynImage_FIBU_MEROA::TdmDynImage_FIBU_MEROA(const QString& bildOrdner, const QString& webAdresse, QObject* owner)
    : TdmDynImageBase(owner)
    , m_bildOrdner(bildOrdner)
    , m_webAdresse(webAdresse.trimmed())
{
    setObjectName(QStringLiteral("dmDynImage_FIBU_MEROA"));
}

TImageCollection* TdmDynImage_FIBU_MEROA::GetImageByID(uint32_t id)
{
    // Ids run from 1 to 5 while the arrays start at 0, so id 5 uses slot 4; other ids must stop
    // here.
    if (id < diFibuSplash || id > diFibuAuge)
        return nullptr;
    const size_t i = id - 1;
    if (!m_gelesen[i]) {
        // Set before the file is read, so a missing or unreadable picture is tried once and later
        // calls return null without touching the disk.
        m_gelesen[i] = true;
        const QImage bild(QDir(m_bildOrdner).filePath(QStringLiteral("%1.png").arg(id)));
        if (!bild.isNull()) {
            m_bilder[i] = std::make_unique<TImageCollection>();
            m_bilder[i]->Add(bild);
        }
    }
    return m_bilder[i].get();
}

TColor TdmDynImage_FIBU_MEROA::GetColorByID(uint32_t id)
{
    switch (id) {
    case 1:
        return TColor(0xFFFFFF);
    case 2:
        // 21 + 68 * 256 + 142 * 65536 = 9323541: red sits in the lowest byte.
        return TColor(9323541); // red 21, green 68, blue 142
    default:
        return 0;
    }
}

QString TdmDynImage_FIBU_MEROA::GetTextByID(uint32_t id)
{
    if (id == 1)
        return m_webAdresse;
    if (id == 2) {
        const QUrl url(m_webAdresse);
        // With scheme and host present, RemoveScheme leaves "//host/path" and mid(2) cuts the two
        // slashes; any other address is returned as it stands.
        if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
            return url.toString(QUrl::RemoveScheme).mid(2);
        return m_webAdresse;
    }
    return QString();
}

void TdmDynImage_FIBU_MEROA::RegisterMe(const QString& bildOrdner, const QString& webAdresse)
{
    // The first call fixes folder and address until FreeMe; the arguments of a later call are
    // ignored.
    if (!gFibuBilder)
        gFibuBilder = std::make_unique<TdmDynImage_FIBU_MEROA>(bildOrdner, webAdresse);
    if (!TDynImageStore::GetGlb()->HasGroup(DynImageGroup_Fibu))
        TDynImageStore::GetGlb()->RegisterGroup(DynImageGroup_Fibu, gFibuBilder.get());
}

void TdmDynImage_FIBU_MEROA::FreeMe() { gFibuBilder.reset(); }

namespace FdmDynImageFibu {

QString BildOrdner(const TIniFile& ini)
{
    const QString ordner = ini.ReadString(QStringLiteral("Bilder"), QStringLiteral("Ordner"), QString()).trimmed();
    if (ordner.isEmpty())
        return DynImageSharedDefaultFolder(QStringLiteral("MEROA"));
    QString p = ordner;
    p.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(p));
}

QString WebAdresse(const TIniFile& ini)
{
    return ini.ReadString(QStringLiteral("Hersteller"), QStringLiteral("WebAdresse"), QString()).trimmed();
}

void BildgruppenRegistrieren(const TIniFile& ini)
{
    TDynImageStore* store = TDynImageStore::GetGlb();
    const QString ordner = BildOrdner(ini);
    const QString adresse = WebAdresse(ini);
    if (!store->HasGroup(DynImageGroup_Pelkit))
        TdmDynImage_Pelkit_MEROA::RegisterMe();
    if (!store->HasGroup(DynImageGroup_Shared)) {
        TdmDynImage_Shared_MEROA::SetInstallation(ordner, adresse);
        TdmDynImage_Shared_MEROA::RegisterMe();
    }
    TdmDynImage_FIBU_MEROA::RegisterMe(QDir(ordner).filePath(QStringLiteral("Fibu")), adresse);
}

} // namespace FdmDynImageFibu
