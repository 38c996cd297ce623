// Deliverable libraries are assembled from their subsystem modules; this file only gives CMake a source.
