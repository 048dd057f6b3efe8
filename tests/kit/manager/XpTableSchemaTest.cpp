#include "kit/manager/XpTableSchema.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using com::tarnwick::plinth::manager::XpTableSchema;
using Fault = XpTableSchema::Fault;

std::string Describe(const std::vector<XpTableSchema::Problem>& problems) {
    std::string text;
    for (const auto& p : problems) {
        const char* name = p.fault == Fault::Empty ? "empty" : p.fault == Fault::NotFinite ? "not-finite" : p.fault == Fault::Below ? "below" : "not-above";
        text += std::string(text.empty() ? "" : " ") + name + "@" + std::to_string(p.index);
    }
    return text;
}

// The reader acts on the first of these and the checker names them all, so the order and the
// kind of each (a drop warns, an equal step passes) are what both rely on.
TEST(XpTableSchemaTest, EveryFaultInEntryOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        std::vector<float> table;
        const char* faults;
    } cases[] = {
        {{100, 250, 600}, ""},
        {{}, "empty@0"},
        {{100, nan, 600}, "not-finite@1 not-above@2"},
        {{100, inf}, "not-finite@1"},
        {{100, 50, 600}, "below@1"},
        {{100, 100, 600}, "not-above@1"},
        {{100, 100, 50, nan}, "not-above@1 below@2 not-finite@3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(XpTableSchema::Check(c.table)), c.faults);
}

}  // namespace
