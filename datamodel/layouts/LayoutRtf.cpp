// The RTF accessors of the layouts. Kept apart because the RTF conversions' header and the
// string utilities' header both declare the section-escape flags.

#include "base/controls/PelkitRTFUtils.h"

#include <algorithm>
#include <cstring>

namespace qklayout {

QString LRtfPlain(const char* f, int n)
{
    const int used = int(qstrnlen(f, size_t(n)));
    return RTFToPlain(QByteArray(f, used));
}

// The RTF cut after n bytes, the rest of the area zero.
void SRtfPlain(char* f, int n, const QString& v)
{
    const QByteArray rtf = PlainToRTF(v);
    const int used = std::min(n, int(rtf.size()));
    std::memcpy(f, rtf.constData(), size_t(used));
    std::memset(f + used, 0, size_t(n - used));
}

} // namespace qklayout
