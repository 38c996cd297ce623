/*
 * Turns a credential into an encrypted row of the system database and hands back a short reference
 * for the record's field; reading follows the reference back to the row. Writing draws a random
 * handle, ties the cipher text to it and the purpose, and inserts the row in a transaction.
 * Finished one-time steps are rows of the same table, found and inserted by the same helpers.
 */
#include "datamodel/core/DTresor.h"

#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QRandomGenerator>

namespace DTresor {

namespace {

constexpr QChar DTresorMarke = QChar(0x03);
// Without the two padding characters the 16 random bytes give 22 characters, so mark and handle
// make exactly VerweisLaenge, 23.
constexpr auto DTresorBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Must give the same bytes when reading as when writing: a row copied under another handle, or
// read with another purpose, does not decrypt.
QByteArray DTresorAad(const QString& kennung, const QString& zweck)
{
    return QByteArrayLiteral("SGeheimnis:") + kennung.toLatin1() + ':' + zweck.toUtf8();
}

void DTresorOffen()
{
    if (!*DSystem::Unit().global)
        throw Exception(QStringLiteral("Die Zugangsdaten können ohne Systemdatenbank nicht gespeichert werden."));
}

// On true, r holds the found row, which Lesen then reads its value from.
bool DTresorFinden(DSystemBase::TBaseSGeheimnis& r, const QString& kennung)
{
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyKennung(kennung);
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0;
}

// Schreiben fills the fields after ReInit and before the insert; an exception from either rolls
// the transaction back and reaches the caller.
template <class Schreiben>
void DTresorEinfuegen(Schreiben schreiben)
{
    BeginTransaction();
    try {
        DSystemBase::TBaseSGeheimnis r;
        r.ReInit();
        schreiben(r);
        r.GetPB()->Insert();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

} // namespace

bool IstVerweis(const QString& gespeichert)
{
    // The length is compared first, so an empty text never reaches at(0).
    return gespeichert.size() == VerweisLaenge && gespeichert.at(0) == DTresorMarke;
}

QString Speichern(const QString& zweck, const QString& klar)
{
    if (klar.isEmpty())
        return QString();
    DTresorOffen();
    QByteArray zufall(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(zufall.data()), 4);
    const QString kennung = QString::fromLatin1(zufall.toBase64(DTresorBase64));
    QByteArray nonce, geheim, tag;
    DGeheimnis::Verschluesseln(klar.toUtf8(), DTresorAad(kennung, zweck), nonce, geheim, tag);
    const QByteArray wert = (nonce + tag + geheim).toBase64();
    // Checked on the Base64 text, which takes 4 characters for every 3 bytes of nonce, tag and
    // cipher text, and before a transaction is begun.
    if (wert.size() > int(sizeof(DSystemBase::TBaseSGeheimnis::fWert)))
        throw EValidationViolation(QStringLiteral("Das Zugangsdatum ist zu lang."));
    DTresorEinfuegen([&](DSystemBase::TBaseSGeheimnis& r) {
        r.SKennung(kennung);
        // Only the column is cut to 40 characters; the cipher text is bound to the full purpose,
        // so Lesen needs it uncut.
        r.SZweck(zweck.left(40));
        r.SWert(QString::fromLatin1(wert));
    });
    return DTresorMarke + kennung;
}

QString Lesen(const QString& zweck, const QString& gespeichert, const QString& was)
{
    // Text that is no reference gives an empty result, not an error.
    if (!IstVerweis(gespeichert))
        return QString();
    const QString kennung = gespeichert.mid(1);
    DSystemBase::TBaseSGeheimnis r;
    if (!*DSystem::Unit().global || !DTresorFinden(r, kennung))
        throw EGeheimnisUnlesbar(was + QStringLiteral(" ist in dieser Installation nicht gespeichert und muss neu eingegeben werden."));
    const QByteArray wert = QByteArray::fromBase64(r.LWert().trimmed().toLatin1());
    // The order is nonce, tag, cipher text, as Speichern joined them; a change in one place needs
    // the other.
    const int kopf = DGeheimnis::NonceLaenge + DGeheimnis::TagLaenge;
    if (wert.size() < kopf)
        throw EGeheimnisUnlesbar(was + QStringLiteral(" ist beschädigt und muss neu eingegeben werden."));
    return QString::fromUtf8(DGeheimnis::Entschluesseln(wert.left(DGeheimnis::NonceLaenge), wert.mid(kopf),
                                                        wert.mid(DGeheimnis::NonceLaenge, DGeheimnis::TagLaenge),
                                                        DTresorAad(kennung, zweck), was));
}

bool Erledigt(const QString& marke)
{
    if (!*DSystem::Unit().global)
        return false;
    DSystemBase::TBaseSGeheimnis r;
    // '#' does not occur in the URL-safe Base64 alphabet, so a mark cannot meet a random handle.
    // Marks that agree in their first 39 characters count as the same step.
    return DTresorFinden(r, u'#' + marke.left(39));
}

void Erledigen(const QString& marke)
{
    DTresorOffen();
    if (Erledigt(marke))
        return;
    DTresorEinfuegen([&](DSystemBase::TBaseSGeheimnis& r) {
        r.SKennung(u'#' + marke.left(39));
        r.SZweck(QStringLiteral("Erledigt"));
    });
}

} // namespace DTresor
