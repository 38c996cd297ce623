#pragma once
// The libxml2 writer the tax files are made with: into memory, indented by two blanks, every
// value escaped and the whole text encoded in the charset its declaration names.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <libxml/xmlwriter.h>

class TUVAXmlSchreiber {
public:
    // standalone: "yes", "no" or none.
    TUVAXmlSchreiber(const char* encoding, const char* standalone = nullptr);
    ~TUVAXmlSchreiber();
    TUVAXmlSchreiber(const TUVAXmlSchreiber&) = delete;
    TUVAXmlSchreiber& operator=(const TUVAXmlSchreiber&) = delete;

    void start(const char* name);
    void attribut(const char* name, const QString& wert);
    void ende();
    // An element of text, optionally with one attribute.
    void element(const char* name, const QString& text, const char* attribut = nullptr, const char* wert = nullptr);
    // A comment of the program's own fixed text (never user text).
    void kommentar(const char* text);
    // The finished document.
    QByteArray fertig();

private:
    static void pruefe(int rc);
    xmlBufferPtr m_buf = nullptr;
    xmlTextWriterPtr m_w = nullptr;
};
