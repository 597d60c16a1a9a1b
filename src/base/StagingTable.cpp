#include "StagingTable.h"

const StagedFile kStagingTable[] = {
    {"mapextnt.shp", "mapextnt.shp"}, // template of the extent rectangle
    {"mapextnt.shp", "x.shp"},        // extent rectangle, rewritten by the overview
    {"mapextnt.shx", "x.shx"},
    {"mapextnt.dbf", "x.dbf"},
    {"adf.xdh", "ort2.shp"},          // place names
    {"dhp.krt", "ort2.shx"},
    {"fgj.iza", "ort2.dbf"},
    {"okn.hjk", "str.shp"},           // trunk roads
    {"zza.gdh", "str.shx"},
    {"trv.zgh", "str.dbf"},
    {"gra.iqw", "gew.shp"},           // rivers
    {"hgs.svr", "gew.shx"},
    {"hut.jai", "gew.dbf"},
};

const int kStagingTableRows = int(sizeof(kStagingTable) / sizeof(kStagingTable[0]));
