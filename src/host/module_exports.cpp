// The module's two exports: the import table the host fills with its panel function
// table, and the module record that lists the gauges.
#include "gauges/gauge_set.h"
#include "host/gauge_routines.h"
#include "host/host_services.h"

using namespace gantrel;

extern "C" {

GANTREL_EXPORT ModuleImportTable ImportTable = {
    {kImportPanels, nullptr},
    {0, nullptr},
};

GANTREL_EXPORT ModuleLinkage Linkage = {
    kModuleId,
    ModuleInit,
    ModuleDeinit,
    0,
    0,
    kModuleVersion,
    {&g_power_button_gauge, &g_board_buttons_gauge, &g_range_buttons_gauge, &g_follow_button_gauge,
     &g_gantrel_gauge, &g_up_down_buttons_gauge, &g_follow_function_gauge, nullptr},
};
}
