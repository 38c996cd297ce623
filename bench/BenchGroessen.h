#pragma once
// The sizes a benchmark runs at: the comma-separated list in an environment variable, else the
// given defaults.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

inline std::vector<int> BenchGroessen(const char* variable, std::vector<int> vorgabe)
{
    std::vector<int> r;
    for (const QString& t : qEnvironmentVariable(variable).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (t.toInt() > 0)
            r.push_back(t.toInt());
    return r.empty() ? vorgabe : r;
}
