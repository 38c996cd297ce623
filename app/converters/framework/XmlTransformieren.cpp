/*
 * Applies an XSLT stylesheet to an XML document, both passed as text, and returns the result as
 * text; a separate function reads a file into such a text. Both inputs are parsed first, then the
 * stylesheet is compiled, run in its own context and serialized. The library objects sit in
 * unique_ptrs with matching deleters, and small guard objects put back the error handlers and the
 * number format, so a throw at a later step cleans up like a normal return. Failed steps of the
 * transformation raise EConvertError.
 */
#include "app/converters/framework/XmlTransformieren.h"

#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <memory>

namespace XmlTransformieren {

namespace {

// No DTD, no entity substitution, no network; big documents allowed.
constexpr int kParserOptionen = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_HUGE;

struct TDocFrei {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct TStyleFrei {
    void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};
struct TSecFrei {
    void operator()(xsltSecurityPrefs* p) const { xsltFreeSecurityPrefs(p); }
};
struct TCtxtFrei {
    void operator()(xsltTransformContext* c) const { xsltFreeTransformContext(c); }
};

[[noreturn]] void ladefehler(const char* was, const QByteArray& text)
{
    const xmlError* e = xmlGetLastError();
    if (!e)
        throw EConvertError(QStringLiteral("%1 kann nicht geladen werden").arg(QLatin1String(was)));
    const QList<QByteArray> zeilen = text.split('\n');
    const QString quelle = e->line > 0 && e->line <= zeilen.size() ? QString::fromUtf8(zeilen[e->line - 1]).trimmed() : QString();
    throw EConvertError(QStringLiteral("%1: Fehler %2: %3 (Zeile %4, Spalte %5): %6")
                            .arg(QLatin1String(was))
                            .arg(e->code)
                            .arg(QString::fromUtf8(e->message).trimmed())
                            .arg(e->line)
                            .arg(e->int2)
                            .arg(quelle));
}

// The parser's own messages go into the error text, not to the program's error output.
void schweigen(void*, const char*, ...) { }

std::unique_ptr<xmlDoc, TDocFrei> laden(const QByteArray& text, const char* was)
{
    // Clears the thread's last error, so that ladefehler cannot report one left over from an
    // earlier parse.
    xmlResetLastError();
    xmlSetGenericErrorFunc(nullptr, schweigen);
    // The destructor brings back the default handler on both ways out, including the throw from
    // ladefehler.
    struct TZurueck {
        ~TZurueck() { xmlSetGenericErrorFunc(nullptr, nullptr); }
    } zurueck;
    std::unique_ptr<xmlDoc, TDocFrei> d(xmlReadMemory(text.constData(), int(text.size()), "intern.xml", nullptr, kParserOptionen));
    if (!d)
        ladefehler(was, text);
    return d;
}

// Every read or write outside the two texts given is refused.
std::unique_ptr<xsltSecurityPrefs, TSecFrei> sicherheit()
{
    std::unique_ptr<xsltSecurityPrefs, TSecFrei> p(xsltNewSecurityPrefs());
    for (const xsltSecurityOption o : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                       XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(p.get(), o, xsltSecurityForbid);
    return p;
}

// What the stylesheet reports through xsl:message or a refused access, for the error text.
void merken(void* ctx, const char* format, ...)
{
    // Each call adds one entry, cut at 1023 bytes by the buffer; XmlTransformieren joins the
    // entries with "; ".
    va_list args;
    va_start(args, format);
    char puffer[1024];
    vsnprintf(puffer, sizeof puffer, format, args);
    va_end(args);
    static_cast<QStringList*>(ctx)->append(QString::fromUtf8(puffer).trimmed());
}

// XPath numbers are written with a point whatever the user's regional settings: the
// transformation runs under the C number format on this thread only.
class TCZahlenformat {
public:
    TCZahlenformat()
    {
        // Only the numeric category is replaced; the others come from a copy of the thread's
        // current locale, which newlocale takes over. If it fails, fC stays null and the
        // destructor changes nothing.
        fC = newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr)));
        if (fC)
            fVorher = uselocale(fC);
    }
    ~TCZahlenformat()
    {
        if (!fC)
            return;
        // The thread must leave fC before it is freed, as a locale still in use may not be
        // released.
        uselocale(fVorher);
        freelocale(fC);
    }
    // A copy would free the same locale a second time.
    TCZahlenformat(const TCZahlenformat&) = delete;
    TCZahlenformat& operator=(const TCZahlenformat&) = delete;

private:
    locale_t fC = nullptr;
    locale_t fVorher = nullptr;
};

} // namespace

QString XmlTransformieren(const QString& xml, const QString& stylesheet)
{
    const TCZahlenformat zahlen;
    const QByteArray xmlText = xml.toUtf8(), xslText = stylesheet.toUtf8();
    std::unique_ptr<xmlDoc, TDocFrei> dok = laden(xmlText, "XML-Dokument");
    std::unique_ptr<xmlDoc, TDocFrei> xsl = laden(xslText, "Stylesheet");
    // Declared before the guard below, so the handler pointing at this list is reset before the
    // list is destroyed.
    QStringList meldungen;
    xsltSetGenericErrorFunc(&meldungen, merken);
    struct TZurueck {
        ~TZurueck() { xsltSetGenericErrorFunc(nullptr, nullptr); }
    } zurueck;
    const std::unique_ptr<xsltSecurityPrefs, TSecFrei> prefs = sicherheit();
    // xsl:include and xsl:import are read while the stylesheet is compiled: forbidden there too.
    xsltSecurityPrefsPtr vorher = xsltGetDefaultSecurityPrefs();
    xsltSetDefaultSecurityPrefs(prefs.get());
    std::unique_ptr<xsltStylesheet, TStyleFrei> style(xsltParseStylesheetDoc(xsl.get()));
    // Put back before the check below can throw, since the library's default would otherwise still
    // point at prefs after they are freed.
    xsltSetDefaultSecurityPrefs(vorher);
    if (!style)
        throw EConvertError(QStringLiteral("Stylesheet ungültig: %1").arg(meldungen.join(QStringLiteral("; "))));
    xsl.release(); // the stylesheet owns its document now
    std::unique_ptr<xsltTransformContext, TCtxtFrei> ctxt(xsltNewTransformContext(style.get(), dok.get()));
    // The default is already back to its former value, so the run needs the prohibitions set on
    // its own context.
    if (!ctxt || xsltSetCtxtSecurityPrefs(prefs.get(), ctxt.get()) != 0)
        throw EConvertError(QStringLiteral("Die Transformation kann nicht vorbereitet werden"));
    // Parameter values are evaluated as XPath expressions: the inner quotes make '1' a string,
    // where a bare 1 would be a number.
    const QByteArray intern = InternerAdmin ? QByteArrayLiteral("'1'") : QByteArrayLiteral("'0'");
    const char* parameter[] = {"VeltaraIntern", intern.constData(), nullptr};
    std::unique_ptr<xmlDoc, TDocFrei> ergebnis(xsltApplyStylesheetUser(style.get(), dok.get(), parameter, nullptr, nullptr, ctxt.get()));
    // A run stopped by an error or a terminating xsl:message can still return a document, so the
    // state is checked as well.
    if (!ergebnis || ctxt->state != XSLT_STATE_OK)
        throw EConvertError(QStringLiteral("Transformation abgebrochen: %1").arg(meldungen.join(QStringLiteral("; "))));
    // An empty result leaves text null and laenge 0, which gives an empty string.
    xmlChar* text = nullptr;
    int laenge = 0;
    if (xsltSaveResultToString(&text, &laenge, ergebnis.get(), style.get()) != 0)
        throw EConvertError(QStringLiteral("Das Ergebnis der Transformation kann nicht geschrieben werden"));
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(text), laenge);
    xmlFree(text);
    return r;
}

QString DateiLesen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht gelesen werden").arg(datei));
    return QString::fromUtf8(f.readAll());
}

} // namespace XmlTransformieren
