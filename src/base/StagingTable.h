#pragma once

// The base-layer files staged into the working directory at start-up, in the
// order of copying: stored name in "data/shapes/", working name in the working
// directory. Three layers exist under their working names only there. At
// shutdown the working names are deleted in the same order.
struct StagedFile
{
    const char *storedName;
    const char *workingName;
};

extern const StagedFile kStagingTable[];
extern const int kStagingTableRows;
