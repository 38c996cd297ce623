#pragma once
// The spine of printing: the settings-text scrambler, the print-form lookup, the print run of a
// list with its output media (preview, printer, fax, file, e-mail) and the e-mail sender.

#include "app/printing/ListenDaten.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TAdresse;
class TFormular;
class TPipelineMgr;

namespace ListenDruck {

// The scrambler of settings texts: each caller passes its own three constants.
QString VerschluesseleText(const QString& text, int32_t startKey, int32_t multiplier, int32_t addend);
QString EntschluesseleText(const QString& text, int32_t startKey, int32_t multiplier, int32_t addend);

// The constants of an address's PDF password (the address form writes it with the same ones).
inline constexpr int32_t kAdressePDFStart = 21517, kAdressePDFMult = 31337, kAdressePDFAdd = 4711;

// The best form of the list for the language and code (0: any code); none when none fits. The
// caller owns the result.
std::unique_ptr<TFormular> SucheFormular(int16_t listenId, int32_t spracheId, int32_t code);
inline std::unique_ptr<TFormular> SucheFormularFuerListe(int16_t listenId, int32_t spracheId)
{
    return SucheFormular(listenId, spracheId, 0);
}

// Runs the signing program with the PDF (no shell, at most five seconds); true when the signed
// file took the PDF's place. A failure leaves the unsigned PDF and a reason, and the output
// counts as failed.
bool SignierePDF(const QString& programm, const QString& pdf, QString& fehler);

// The PDF password a job asks for: none, the client's or the recipient's; empty for none.
QString PDFPasswort(TDruckInfo& di);

// Sends a mail: over SMTP with the client's server when the job says so, else through the
// desktop's mail program. Addresses are separated by semicolons. Raises EValidationViolation
// with the reason when sending fails.
bool SendeEMail(const QString& adressen, const QString& betreff, const QString& text, const QStringList& dateien,
                const QStringList& namen, TDruckInfo& di, bool plain, bool dialog);

// The lines of a profile of the logged-in user (kind and name); empty when there is none. Storing
// replaces the whole text.
QStringList LadeProfilzeilen(int kind, const QString& name);
void SpeichereProfilzeilen(int kind, const QString& name, const QStringList& zeilen);

// The logged-in user's values of a form's report parameters: lines of name, tab and value in the
// user's profile of kind 101 under the form's id. An id below 0 has none.
QStringList LadeParameterwerte(int32_t formId);
void SpeichereParameterwerte(int32_t formId, const QStringList& namen, const QStringList& werte);
// The stored values of the manager's parameters (by name) replace the values of the form.
void UebernimmParameterwerte(TPipelineMgr& mgr, int32_t formId);

} // namespace ListenDruck
