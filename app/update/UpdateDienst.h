#pragma once
// The update service: the list of packages offered for the installed edition and version, and
// the download of one package with resume of an interrupted transfer, a SHA-256 digest from the
// list and the package's detached signature fetched beside it. Transfers go through libcurl;
// redirects are followed to https addresses only.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <vector>

QK_DECLARE_EXCEPTION(EUpdateDienstFehler, Exception); // the service cannot be reached

// One package of the service's answer.
struct TDownloadInfo {
    QString FriendlyName;
    QString Filename;
    int64_t FileSize = 0;
    QString Link;
    QString InfoLink;
    // The SHA-256 digest of the package, base64 (element "SHA256Hash").
    QString Hash;
    int64_t Version = 0;
};

// BaseURL followed by Link from its third character when Link begins with "./" or ".\".
QString ExpandLink(const QString& baseUrl, const QString& link);

// "%d B", "%d KB", "%.1g MB", "%.2g GB" by the size.
QString BytesScaled(int64_t n);
// "Unbekannt", "%d s", "%d min %.2d s" or "%d h %.2d min %.2d s".
QString MSScaled(int32_t ms);

// Speed and progress of one download, for the wait display.
class TDownloadStatistic {
public:
    void Clear();
    void StartTick(int64_t endSize, int64_t startPos);
    void EndTick(int64_t endSize);
    void IncErrorCount() { ++fErrorCount; }
    void SetPos(int64_t pos) { fPos = pos; }
    // The clock in milliseconds; tests set their own.
    std::function<uint32_t()> Uhr;

    int64_t Start() const { return fStart; }
    int64_t Pos() const { return fPos; }
    int64_t Size() const { return fSize; }
    bool Finished() const { return fFinished; }
    int ErrorCount() const { return fErrorCount; }
    int64_t WorkDone() const { return fPos - fStart > 0 ? fPos - fStart : 0; }
    uint32_t WorkMS() const;
    int64_t BytesPerSec() const;
    int64_t EstimatedMS() const;
    QString Summary() const;

private:
    uint32_t jetzt() const;
    int64_t fStart = 0, fPos = 0, fSize = 0;
    uint32_t fStartTick = 0, fEndTick = 0;
    int fErrorCount = 0;
    bool fFinished = false;
};

// The request of the package list: base + "FileList?Programmart=<prefix>&Version=<version>".
QString PaketlisteAdresse(const QString& baseUrl, const QString& prefix, uint64_t version);

// The answer at url: a HEAD first; unless it is served as "text/xml" or "application/xml" the
// answer is empty and no GET follows. A body with the UTF-16 LE byte-order mark is read as such.
// Raises EUpdateDienstFehler when the service cannot be reached.
QString GetDownloadsXML(const QString& url);

struct TPaketliste {
    bool ok = false;
    // The status line of a refused answer ("Ungültige Version des ZAS: %d", the error message).
    QString fehler;
    std::vector<TDownloadInfo> pakete;
};
// Reads the answer; with firstOnly only the first package offered.
TPaketliste PaketlisteLesen(const QString& xml, bool firstOnly);

// Progress of a transfer (position, expected end); may raise EAbort to cancel the download.
using TDownloadFortschritt = std::function<void(int64_t position, int64_t ende)>;

// Downloads url into fileName (beside it: fileName.tmp with the partial data, fileName.zrf with
// the digest the partial data belongs to), then its signature url + ".sig" into fileName + ".sig".
// A complete file with the right digest is not downloaded again. Raises EValidationViolation
// "ZAS-Fehler: Herunterladen gescheitert!" with the last error when no round succeeds.
void DateiHerunterladen(const QString& url, const QString& hash, int64_t size, const QString& fileName,
                        TDownloadStatistic& stat, const TDownloadFortschritt& fortschritt);

// SHA-256 of the file's content, base64; empty when it cannot be read.
QString DateiHash(const QString& fileName);
