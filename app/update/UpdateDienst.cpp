/*
 * Gets the list of offered update packages and downloads one of them with resume, digest and
 * signature. GetDownloadsXML gets the list as text and PaketlisteLesen turns it into TDownloadInfo
 * records, which hold the size and digest that DateiHerunterladen takes as arguments. All
 * transfers share one libcurl setup; the bytes of a package go from the write callback into the
 * partial file and on to a digest thread. The TDownloadStatistic object belongs to the caller and
 * is set at the start and end of each attempt. An unreachable list raises EUpdateDienstFehler, a
 * failed package download EValidationViolation, and an exception from the progress callback passes
 * through unchanged.
 */
#include "app/update/UpdateDienst.h"

#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtXml/QDomDocument>

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString kGescheitert = QStringLiteral("ZAS-Fehler: Herunterladen gescheitert!");
const QString kHashFalsch = QStringLiteral("ZAS-Fehler: SHA256-Hash falsch!");

// libcurl keeps a pointer to fehler, not a copy, so the object must stay at its address until the
// transfer has ended. A copied object would clean up the same handle twice.
struct TCurl {
    CURL* h = curl_easy_init();
    char fehler[CURL_ERROR_SIZE] = {};
    ~TCurl() { curl_easy_cleanup(h); }
};

// Each transfer: redirects only to https, a time limit on the connection and on a stalled body.
void einrichten(TCurl& c, const QByteArray& url)
{
    // libcurl copies string options, so the caller's temporary URL bytes may go as soon as this
    // function returns.
    curl_easy_setopt(c.h, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, c.fehler);
    curl_easy_setopt(c.h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c.h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c.h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer fails only after 60 seconds below 1 byte per second; a slow download that keeps
    // moving has no total time limit.
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_TIME, 60L);
    // Without this libcurl may use signals for timeouts, which act on the whole process and not
    // just on the thread of the transfer.
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.h, CURLOPT_USERAGENT, "Bravell-Aktualisierung");
    // A status of 400 or more fails the transfer; otherwise an error page would be stored as
    // package data or parsed as the list.
    curl_easy_setopt(c.h, CURLOPT_FAILONERROR, 1L);
}

QString curlFehler(const TCurl& c, CURLcode rc)
{
    // The buffer stays empty when libcurl has no details; the general text for the code is used
    // then.
    const QString text = QString::fromUtf8(c.fehler).trimmed();
    return text.isEmpty() ? QString::fromUtf8(curl_easy_strerror(rc)) : text;
}

size_t inPuffer(char* p, size_t size, size_t n, void* ziel)
{
    static_cast<QByteArray*>(ziel)->append(p, qsizetype(size * n));
    return size * n;
}

// SHA-256 through the crypto library (several times faster than a portable digest).
struct TSha256 {
    // ok turns false at the first failure and stays so; base64 then gives an empty text instead of
    // a digest over incomplete data.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    ~TSha256() { EVP_MD_CTX_free(ctx); }
    void add(const char* p, size_t n) { ok = ok && EVP_DigestUpdate(ctx, p, n) == 1; }
    // Adds the file's first bytes; false when they cannot be read.
    bool addFile(const QString& pfad, int64_t bytes)
    {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // A negative count reads to the end of the file, a positive one demands exactly that many
        // bytes: 2621440 are read as two blocks of 1048576 and one of 524288, and a file that ends
        // earlier is a failure.
        std::vector<char> block(1 << 20);
        while (bytes != 0) {
            const qint64 n = f.read(block.data(), bytes < 0 ? qint64(block.size()) : std::min<qint64>(qint64(block.size()), bytes));
            if (n < 0 || (n == 0 && bytes > 0))
                return false;
            if (n == 0)
                break;
            add(block.data(), size_t(n));
            if (bytes > 0)
                bytes -= n;
        }
        return true;
    }
    QString base64()
    {
        // Finalising ends the context, so this can be called once only and nothing may be added
        // afterwards.
        unsigned char d[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        if (!ok || EVP_DigestFinal_ex(ctx, d, &n) != 1)
            return QString();
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(d), int(n)).toBase64());
    }
};

// The digest of a download while it arrives: a thread of its own first reads the partial data
// already on disk, then takes each received block in order, so the transfer does not wait for the
// digest and the file is not read again afterwards. At most 64 MB wait for it.
class TLaufenderHash {
public:
    TLaufenderHash(const QString& datei, int64_t vorhanden)
        : fThread([this, datei, vorhanden] {
              // The transfer appends to the same file meanwhile. The fixed byte count keeps those
              // new bytes out of this read, as they arrive through the queue and would otherwise
              // be counted twice.
              const bool gelesen = vorhanden == 0 || fSha.addFile(datei, vorhanden);
              std::unique_lock lock(fMutex);
              // After a failed read the loop still runs and empties the queue; without it add
              // would block for good once the limit is reached.
              fLesefehler = !gelesen;
              for (;;) {
                  // An empty queue gets past this wait only when fEnde is set, so blocks queued
                  // before the end are still added.
                  fWarten.wait(lock, [this] { return fEnde || !fBloecke.empty(); });
                  if (fBloecke.empty())
                      break;
                  QByteArray b = std::move(fBloecke.front());
                  fBloecke.pop_front();
                  fWartend -= b.size();
                  fPlatz.notify_all();
                  // The digest is computed without the lock, so the transfer can queue its next
                  // block meanwhile. fSha needs no lock, because until the join only this thread
                  // uses it.
                  lock.unlock();
                  fSha.add(b.constData(), size_t(b.size()));
                  lock.lock();
              }
          })
    {
    }
    ~TLaufenderHash() { beenden(); }
    void add(const char* p, size_t n)
    {
        std::unique_lock lock(fMutex);
        // The limit is tested before the block is added, so the waiting data may exceed it by part
        // of one block. The wait happens inside libcurl's write callback and so slows the transfer
        // to the speed of the digest.
        fPlatz.wait(lock, [this] { return fWartend < kHoechstens; });
        fBloecke.emplace_back(p, qsizetype(n));
        fWartend += qsizetype(n);
        fWarten.notify_all();
    }
    // The digest of everything, base64; empty when the partial data could not be read.
    QString ergebnis()
    {
        // The join inside beenden comes first: only then is the queue used up and may fSha and
        // fLesefehler be read without the lock.
        beenden();
        return fLesefehler ? QString() : fSha.base64();
    }

private:
    // Runs from ergebnis and again from the destructor; the joinable test makes the second call
    // harmless.
    void beenden()
    {
        {
            std::lock_guard lock(fMutex);
            fEnde = true;
        }
        fWarten.notify_all();
        if (fThread.joinable())
            fThread.join();
    }
    static constexpr qsizetype kHoechstens = 64 << 20;
    TSha256 fSha;
    std::mutex fMutex;
    std::condition_variable fWarten, fPlatz;
    std::deque<QByteArray> fBloecke;
    qsizetype fWartend = 0;
    bool fEnde = false, fLesefehler = false;
    std::thread fThread; // last: starts when everything it uses is there
};

struct TDateiZiel {
    QFile* datei;
    TLaufenderHash* hash = nullptr;
    // libcurl reports just a write error, so this flag lets holen name the file that could not be
    // written.
    bool fehler = false;
};

size_t inDatei(char* p, size_t size, size_t n, void* ziel)
{
    auto* z = static_cast<TDateiZiel*>(ziel);
    if (z->datei->write(p, qint64(size * n)) != qint64(size * n)) {
        z->fehler = true;
        // Fewer bytes than received make libcurl end the transfer. The digest gets a block only
        // after the file took all of it.
        return 0;
    }
    if (z->hash)
        z->hash->add(p, size * n);
    return size * n;
}

// The progress call may cancel: its exception waits outside libcurl until the transfer ended.
struct TFortschrittRuf {
    const TDownloadFortschritt* fortschritt;
    // libcurl counts each transfer from zero, so the size already on disk is added: 30 MB resumed
    // and 10 MB received are reported as 40 MB.
    int64_t basis;
    int64_t ende;
    std::exception_ptr abbruch;
};

int fortschrittRuf(void* p, curl_off_t, curl_off_t jetzt, curl_off_t, curl_off_t)
{
    auto* f = static_cast<TFortschrittRuf*>(p);
    if (!f->fortschritt || !*f->fortschritt)
        return 0;
    try {
        (*f->fortschritt)(f->basis + int64_t(jetzt), f->ende);
    } catch (...) {
        // An exception must not unwind through libcurl's C code. It is stored, the nonzero result
        // ends the transfer, and holen throws it again afterwards.
        f->abbruch = std::current_exception();
        return 1;
    }
    return 0;
}

QString resumeHash(const QString& zrf)
{
    // An empty result never permits a resume, because DateiHerunterladen refuses an empty digest
    // before it compares.
    if (!QFileInfo::exists(zrf))
        return QString();
    return TIniFile(zrf).ReadString(QStringLiteral("ResumeInfo"), QStringLiteral("SHA256Hash"), QString());
}

[[noreturn]] void gescheitert(const QString& fehler)
{
    throw EValidationViolation(fehler.isEmpty() ? kGescheitert : kGescheitert + QStringLiteral("\r\n\r\n") + fehler);
}

// One GET of url into datei from its current end (a range request when it has data already).
// hash, when given, gets every byte written.
CURLcode holen(const QString& url, QFile& datei, int64_t ende, const TDownloadFortschritt& fortschritt, QString& fehler,
               TLaufenderHash* hash = nullptr)
{
    TCurl c;
    einrichten(c, url.toUtf8());
    TDateiZiel ziel {&datei, hash};
    // The current size is the offset of the first missing byte: a file of 1000 bytes asks for
    // "1000-". An empty file sends no range.
    const int64_t von = datei.size();
    datei.seek(von);
    const QByteArray bereich = QByteArray::number(von) + '-';
    if (von > 0)
        curl_easy_setopt(c.h, CURLOPT_RANGE, bereich.constData());
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, inDatei);
    curl_easy_setopt(c.h, CURLOPT_WRITEDATA, &ziel);
    TFortschrittRuf ruf {&fortschritt, von, ende, nullptr};
    curl_easy_setopt(c.h, CURLOPT_XFERINFOFUNCTION, fortschrittRuf);
    curl_easy_setopt(c.h, CURLOPT_XFERINFODATA, &ruf);
    curl_easy_setopt(c.h, CURLOPT_NOPROGRESS, 0L);
    const CURLcode rc = curl_easy_perform(c.h);
    // Flushed before the rethrow, so that after a cancel too the received bytes are in the file
    // when the caller takes its size.
    datei.flush();
    if (ruf.abbruch)
        std::rethrow_exception(ruf.abbruch);
    long status = 0;
    curl_easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &status);
    // A server that ignores the range sends the whole file again: start over with it.
    if (rc == CURLE_OK && von > 0 && status == 200) {
        QByteArray alles;
        datei.seek(von);
        alles = datei.read(datei.size() - von);
        datei.resize(0);
        datei.seek(0);
        datei.write(alles);
        datei.flush();
    }
    if (rc != CURLE_OK)
        fehler = ziel.fehler ? QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(datei.fileName()) : curlFehler(c, rc);
    return rc;
}

} // namespace

QString ExpandLink(const QString& baseUrl, const QString& link)
{
    // With a base ending in '/', "./paket.deb" becomes the base followed by "paket.deb"; a link
    // with another beginning comes back unchanged.
    if (link.startsWith(QLatin1String("./")) || link.startsWith(QLatin1String(".\\")))
        return baseUrl + link.mid(2);
    return link;
}

QString BytesScaled(int64_t n)
{
    // The unit follows the magnitude while the sign is printed: 1536 gives "2 KB", -2048 gives "-2
    // KB".
    const double a = std::fabs(double(n));
    if (a < 1024)
        return QStringLiteral("%1 B").arg(n);
    if (a < 1048576)
        return QStringLiteral("%1 KB").arg(qRound64(double(n) / 1024));
    if (a < 1073741824)
        return QStringLiteral("%1 MB").arg(QString::number(double(n) / 1048576, 'g', 1));
    return QStringLiteral("%1 GB").arg(QString::number(double(n) / 1073741824, 'g', 2));
}

QString MSScaled(int32_t ms)
{
    // EstimatedMS caps at the int32 maximum, about twice this bound, so a capped estimate less the
    // time already spent normally still ends up here.
    if (ms >= 1073741823)
        return QStringLiteral("Unbekannt");
    const int32_t s = int32_t(std::lround(double(ms) / 1000));
    // The milliseconds choose the form, the rounded seconds fill it: 125400 gives "2 min 05 s",
    // 3725000 gives "1 h 02 min 05 s".
    const int32_t a = ms < 0 ? -ms : ms;
    const auto zwei = [](int32_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (a < 60000)
        return QStringLiteral("%1 s").arg(s);
    if (a > 3599999)
        return QStringLiteral("%1 h %2 min %3 s").arg(s / 3600).arg(zwei(s % 3600 / 60), zwei(s % 60));
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(zwei(s % 60));
}

uint32_t TDownloadStatistic::jetzt() const
{
    if (Uhr)
        return Uhr();
    // One clock for all statistics, started at its first use; only differences between its values
    // have a meaning.
    static QElapsedTimer uhr;
    if (!uhr.isValid())
        uhr.start();
    return uint32_t(uhr.elapsed());
}

void TDownloadStatistic::Clear()
{
    fStart = fSize = fPos = 0;
    fErrorCount = 0;
    fFinished = false;
    fStartTick = jetzt();
}

void TDownloadStatistic::StartTick(int64_t endSize, int64_t startPos)
{
    // Bytes from an earlier transfer count as the start, not as work, so they do not inflate the
    // speed. The error count is kept, as only Clear resets it.
    fStart = startPos;
    fPos = startPos;
    fSize = endSize;
    fFinished = false;
    fStartTick = jetzt();
}

void TDownloadStatistic::EndTick(int64_t endSize)
{
    fEndTick = jetzt();
    fSize = endSize;
    fFinished = true;
}

// The unsigned difference stays right when the 32-bit clock wraps after about 49 days: from
// 4294967290 to 10 it gives 16.
uint32_t TDownloadStatistic::WorkMS() const { return (fFinished ? fEndTick : jetzt()) - fStartTick; }

int64_t TDownloadStatistic::BytesPerSec() const
{
    // Up to one second the bytes done stand for the speed, which avoids huge values from tiny
    // times. Later it is the mean: 3000000 bytes in 2000 ms give 1500000.
    const double sek = WorkMS() / 1000.0;
    return sek > 1 ? qRound64(double(WorkDone()) / sek) : WorkDone();
}

int64_t TDownloadStatistic::EstimatedMS() const
{
    if (WorkDone() == 0)
        return 0;
    // The estimate covers the whole transfer, not the rest: 25 of 100 MB in 10000 ms give 40000,
    // and Summary subtracts the elapsed 10000 to show 30 s.
    const double v = double(WorkMS()) * double(fSize - fStart) / double(WorkDone());
    return v > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : qRound64(v);
}

QString TDownloadStatistic::Summary() const
{
    const QString tempo = QStringLiteral(" mit %1/s").arg(BytesScaled(BytesPerSec()));
    if (fFinished)
        return QStringLiteral("Ergebnis: %1 in %2").arg(BytesScaled(fPos), MSScaled(int32_t(WorkMS()))) + tempo;
    const int64_t rest = EstimatedMS() - int64_t(WorkMS());
    return QStringLiteral("Fortschritt: %1 von %2 in %3").arg(BytesScaled(fPos), BytesScaled(fSize), MSScaled(int32_t(WorkMS())))
           + tempo
           + QStringLiteral(" | Restzeit: %1 | Fehler: %2")
                 .arg(MSScaled(int32_t(std::clamp<int64_t>(rest, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))))
                 .arg(fErrorCount);
}

QString PaketlisteAdresse(const QString& baseUrl, const QString& prefix, uint64_t version)
{
    // Percent encoding keeps a character such as '&' in the prefix from splitting the query.
    return baseUrl + QStringLiteral("FileList?Programmart=") + QString::fromLatin1(QUrl::toPercentEncoding(prefix))
           + QStringLiteral("&Version=") + QString::number(qint64(version));
}

QString GetDownloadsXML(const QString& url)
{
    {
        TCurl c;
        einrichten(c, url.toUtf8());
        curl_easy_setopt(c.h, CURLOPT_NOBODY, 1L);
        const CURLcode rc = curl_easy_perform(c.h);
        if (rc != CURLE_OK)
            throw EUpdateDienstFehler(curlFehler(c, rc));
        const char* typ = nullptr;
        curl_easy_getinfo(c.h, CURLINFO_CONTENT_TYPE, &typ);
        // Parameters after the semicolon are dropped, so "text/xml; charset=utf-8" counts as
        // "text/xml". The type is copied here because libcurl's pointer is gone once the handle is
        // cleaned up.
        const QString art = QString::fromLatin1(typ ? typ : "").section(u';', 0, 0).trimmed().toLower();
        if (art != QLatin1String("text/xml") && art != QLatin1String("application/xml"))
            return QString();
    }
    TCurl c;
    einrichten(c, url.toUtf8());
    QByteArray body;
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, inPuffer);
    curl_easy_setopt(c.h, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(c.h);
    if (rc != CURLE_OK)
        throw EUpdateDienstFehler(curlFehler(c, rc));
    // Two bytes are needed to test for the byte-order mark. It is skipped, and the length is
    // halved into UTF-16 units: 102 bytes give 50.
    if (body.size() < 2)
        return QString::fromUtf8(body);
    if (uchar(body[0]) == 0xFF && uchar(body[1]) == 0xFE)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData() + 2), (body.size() - 2) / 2);
    return QString::fromUtf8(body);
}

TPaketliste PaketlisteLesen(const QString& xml, bool firstOnly)
{
    TPaketliste r;
    QDomDocument doc;
    if (!doc.setContent(xml)) {
        r.fehler = QStringLiteral("Ungültige Version des ZAS: %1").arg(0);
        return r;
    }
    const QDomElement root = doc.documentElement();
    // A missing or non-numeric version reads as 0 and is refused by the same test as a negative
    // one.
    const qint64 version = root.firstChildElement(QStringLiteral("Version")).text().trimmed().toLongLong();
    if (version <= 0) {
        r.fehler = QStringLiteral("Ungültige Version des ZAS: %1").arg(version);
        return r;
    }
    const QDomElement code = root.firstChildElement(QStringLiteral("ErrorCode"));
    // A missing code and values up to 1 let the list through; from 2 on the service's own message
    // is returned with the code.
    if (!code.isNull() && code.text().trimmed().toLongLong() > 1) {
        r.fehler = root.firstChildElement(QStringLiteral("ErrorMessage")).text()
                   + QStringLiteral(" (%1)").arg(code.text().trimmed().toLongLong());
        return r;
    }
    for (QDomElement p = root.firstChildElement(QStringLiteral("PackageInfo")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("PackageInfo"))) {
        const auto text = [&p](const char* name) { return p.firstChildElement(QString::fromLatin1(name)).text().trimmed(); };
        TDownloadInfo d;
        d.FriendlyName = text("Name");
        d.Filename = text("Filename");
        // A size that is no number becomes 0, which DateiHerunterladen refuses later.
        d.FileSize = text("FileSize").toLongLong();
        d.Link = text("URL");
        d.InfoLink = text("InfoURL");
        d.Hash = text("SHA256Hash");
        d.Version = text("Version").toLongLong();
        r.pakete.push_back(d);
        if (firstOnly)
            break;
    }
    // An answer without packages is also ok; the caller has to look at pakete itself.
    r.ok = true;
    return r;
}

QString DateiHash(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    f.close();
    TSha256 h;
    if (!h.addFile(fileName, -1))
        return QString();
    return h.base64();
}

// Three rounds at most: the first has six attempts that can continue the partial file, the others
// have one attempt each and start from nothing, so there are at most eight transfers. A wrong
// digest ends a round, since more bytes cannot mend damaged data. An exception from the progress
// callback leaves at once without another attempt.
void DateiHerunterladen(const QString& url, const QString& hash, int64_t size, const QString& fileName, TDownloadStatistic& stat,
                        const TDownloadFortschritt& fortschritt)
{
    // Without a digest from the list nothing says which bytes are the package.
    if (hash.isEmpty() || size <= 0)
        gescheitert(QString());
    const QString tmp = fileName + QStringLiteral(".tmp");
    const QString zrf = fileName + QStringLiteral(".zrf");
    const auto signaturHolen = [&] {
        const QString sig = fileName + QStringLiteral(".sig");
        // A signature from an earlier download must not stay beside the new package when this
        // fetch fails.
        QFile::remove(sig);
        QFile f(sig);
        if (!f.open(QIODevice::WriteOnly))
            gescheitert(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(sig));
        QString fehler;
        const CURLcode rc = holen(url + QStringLiteral(".sig"), f, 0, {}, fehler);
        f.close();
        if (rc != CURLE_OK) {
            QFile::remove(sig);
            gescheitert(QStringLiteral("(Signatur) ") + fehler);
        }
    };

    if (QFileInfo::exists(fileName)) {
        if (QFileInfo(fileName).size() == size && DateiHash(fileName) == hash) {
            // Start and position both equal the size, so the summary shows no work done for a
            // package that was already there.
            stat.StartTick(size, size);
            stat.SetPos(size);
            stat.EndTick(size);
            signaturHolen();
            return;
        }
        QFile::remove(fileName);
    }
    bool fortsetzen = false;
    // Only a partial file shorter than the package can be continued; from its full size on there
    // would be no range left to ask for.
    if (QFileInfo::exists(tmp) && QFileInfo(tmp).size() < size)
        fortsetzen = resumeHash(zrf) == hash;
    if (!fortsetzen) {
        QFile::remove(tmp);
        // Written before the first byte arrives, so that an interrupted transfer can be matched to
        // its package by the next call.
        TIniFile(zrf).WriteString(QStringLiteral("ResumeInfo"), QStringLiteral("SHA256Hash"), hash);
    }

    QString fehlerText;
    bool fertig = false;
    QString digest;
    for (int runde = 1; runde <= 3 && !fertig; ++runde) {
        stat.Clear();
        const int versuche = runde == 1 ? 6 : 1;
        bool geladen = false;
        for (int v = 0; v < versuche && !geladen; ++v) {
            QFile f(tmp);
            // Asked before the open, because opening for writing creates the file.
            const bool anhaengen = runde == 1 && fortsetzen && f.exists();
            if (!f.open(anhaengen ? QIODevice::ReadWrite : QIODevice::ReadWrite | QIODevice::Truncate)) {
                fehlerText = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(tmp);
                stat.IncErrorCount();
                continue;
            }
            stat.StartTick(size, f.size());
            QString fehler;
            CURLcode rc;
            // Each attempt has its own digest, which reads the partial file from the start again.
            // The size is taken before the transfer adds to it.
            auto laufend = std::make_unique<TLaufenderHash>(tmp, f.size());
            try {
                rc = holen(url, f, size, fortschritt, fehler, laufend.get());
            } catch (...) {
                stat.SetPos(f.size());
                throw; // a cancel keeps the partial data and the resume file for later
            }
            stat.SetPos(f.size());
            const int64_t laenge = f.size();
            f.close();
            if (rc == CURLE_OK && laenge == size) {
                geladen = true;
                // Only a transfer of the right length waits for its digest; otherwise the
                // destructor just ends the thread.
                digest = laufend->ergebnis();
            } else {
                fehlerText = rc != CURLE_OK ? fehler : QStringLiteral("Die Größe der Datei stimmt nicht (%1 statt %2 Bytes).").arg(laenge).arg(size);
                stat.IncErrorCount();
                // Too much data cannot be resumed.
                if (laenge > size)
                    QFile::remove(tmp);
                // The remaining attempts of the first round continue from what has arrived, even
                // if the call began with an empty file.
                fortsetzen = true;
            }
        }
        if (!geladen)
            continue;
        if (digest == hash) {
            // QFile::rename does not replace an existing file, so the target has to go first.
            QFile::remove(fileName);
            if (!QFile::rename(tmp, fileName))
                gescheitert(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(fileName));
            fertig = true;
        } else {
            QFile::remove(tmp);
            QFile::remove(zrf);
            fortsetzen = false;
            fehlerText = fehlerText.isEmpty() ? kHashFalsch + QStringLiteral(" (2)") : fehlerText + QStringLiteral("\r\n") + kHashFalsch + QStringLiteral(" (2)");
        }
    }
    stat.EndTick(stat.Pos());
    if (!fertig)
        gescheitert(fehlerText);
    // The package already has its final name here. If the signature fails, a new call finds the
    // package complete and fetches only the signature.
    signaturHolen();
}
