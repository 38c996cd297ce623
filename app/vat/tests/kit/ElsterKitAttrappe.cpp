// A stand-in of the outside tax-transfer kit for the tests: the entry points with the kit's error
// convention, a trace of every call in the trace file, and answers like the tax authority's.
// Built without ETIN it lacks a required entry point.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Stays empty until CoalaInit2 has accepted a trace file, and until then spur writes nothing.
std::string trace;
int offen = 0; // buffers handed out and not yet given back

void spur(const std::string& zeile)
{
    if (trace.empty())
        return;
    // The file is opened for appending and closed again for each line, so a line is complete on
    // disk when the call returns. A file that cannot be opened is passed over.
    if (FILE* f = std::fopen(trace.c_str(), "a")) {
        std::fputs((zeile + "\n").c_str(), f);
        std::fclose(f);
    }
}

char* kopie(const std::string& s)
{
    // The buffer comes from malloc because FreeMemory gives it back with free; the extra byte
    // holds the terminating zero.
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    ++offen;
    return p;
}

void fehler(int* code, char* text, int len, int c, const char* t)
{
    *code = c;
    // Copies the message without its terminating zero and cuts it at len: with len 10, "Datenteil
    // fehlt" arrives as "Datenteil ".
    const size_t n = std::strlen(t);
    std::memcpy(text, t, n < size_t(len) ? n : size_t(len));
}

} // namespace

extern "C" {

void CoalaInit() { }

void CoalaInit2(int* code, char* text, int len, const char* name, const char* wert)
{
    if (std::strcmp(name, "TraceFile") != 0 || std::strstr(wert, "UVDE") == nullptr) {
        fehler(code, text, len, 17, "Einstellung unbekannt");
        return;
    }
    trace = wert;
    *code = 0;
    // Written after trace is set, so this call is itself the first line of the trace.
    spur(std::string("Init2 ") + name);
}

char* CoalaMakeElsterXML(int* code, char* text, int len, const char* daten, const char* verfahren, const char* datenart,
                         const char* vorgang, const char* testmerker, const char* hersteller, const char* name,
                         const char* transportschluessel)
{
    // Traced before the data is checked, so a refused call leaves a line too.
    spur(std::string("Make ") + verfahren + ' ' + datenart + ' ' + vorgang + ' ' + testmerker + ' ' + hersteller + " ["
         + transportschluessel + "] " + (std::strlen(name) > 0 ? "name" : "ohne Name"));
    if (std::strstr(daten, "<DatenTeil>") == nullptr) {
        fehler(code, text, len, 610101210, "Datenteil fehlt");
        return nullptr;
    }
    *code = 0;
    return kopie(std::string("<Elster><TransferHeader><Testmerker>") + testmerker + "</Testmerker></TransferHeader>" + daten
                 + "</Elster>");
}

char* CoalaTransfer(int* code, char* text, int len, const char* xml, int, const char* pfx, const char* passwort)
{
    // A path containing CERT.pfx is shortened to that name, which keeps the trace independent of
    // the directory the test runs in.
    spur(std::string("Transfer ") + (std::strstr(pfx, "CERT.pfx") ? "CERT.pfx" : pfx) + ' ' + passwort + ' '
         + (std::strncmp(xml, "<Elster>", 8) == 0 ? "Nachricht" : "fremd"));
    // The password selects the answer: "falsch" fails with an error code, "leer" succeeds with an
    // empty buffer that must still be freed, and "abgelehnt" succeeds as a call but carries a
    // refusal code inside the XML.
    if (std::strcmp(passwort, "falsch") == 0) {
        fehler(code, text, len, 610001050, "Zertifikat oder Passwort falsch");
        return nullptr;
    }
    *code = 0;
    if (std::strcmp(passwort, "leer") == 0)
        return kopie("");
    const std::string c = std::strcmp(passwort, "abgelehnt") == 0 ? "610301200" : "0";
    return kopie("<Elster><TransferHeader><RC><Rueckgabe><Code>" + c + "</Code><Text>Daten &amp; Anlagen angenommen</Text>"
                 "</Rueckgabe></RC></TransferHeader></Elster>");
}

void CoalaDecodeElsterXML() { }
#ifndef OHNE_ETIN
void ETIN() { }
#endif

char* GetFAXMLVersion() { return kopie("Attrappe 1.0"); }

void FreeMemory(char** p)
{
    std::free(*p);
    *p = nullptr;
    // Lowered before the trace line is written, so "Free 0" says that every buffer has come back.
    --offen;
    spur("Free " + std::to_string(offen));
}
}
