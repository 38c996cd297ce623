#pragma once
// The settlement keeps its own copies of the records handed to it: made on first use, assigned
// into on later calls, freed on an empty assignment.

#include <memory>

template <class T, class S>
void OPAusgleichKopie(std::unique_ptr<T>& ziel, S* quelle)
{
    if (!quelle) {
        ziel.reset();
        return;
    }
    if (!ziel)
        ziel = std::make_unique<T>();
    quelle->AssignTo(ziel.get());
}
