// The user code an older panel's walk test carries (the message layer's
// 0xB0 requests): four decimal digits, and nothing goes to the panel when
// the first user code is anything else.

#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel_lookups.h"
#include "session_fixture.h"

namespace {

constexpr int kNotFourDigits = 46900;

class WalkTestCode : public SessionFixture {
protected:
    void SetUp() override {
        StartPanel("harbour64");
        ASSERT_TRUE(LogIn());
        site.test.context().app().panelProtocolVersion = 2;
    }
    void SetCode(const std::string& code) { FindTableById(TableId::UserCodes)->SetValue(0, 1, code); }
    std::uint32_t Requests() { return panel->counters().seenByOpcode[0xB0]; }
};

TEST_F(WalkTestCode, ACodeThatIsNotFourDigitsIsRefusedBeforeAnythingIsSent) {
    const int query = session.Queries().ActiveQuery();
    // Each would have gone out as bytes the panel reads as another code.
    for (const char* code : {"12A4", "123", "12345", "12 4", "+123", "1234\xC2\xB2"}) {
        SetCode(code);
        const std::uint32_t heard = Requests();
        const int shown = CountShown(kNotFourDigits);
        session.RequestWalkTest();
        session.StopWalkTest();
        session.StartWalkTestLegacy(8);
        EXPECT_EQ(session.StartWalkTest(), 0) << code;
        loop.runFor(2000);
        EXPECT_EQ(Requests(), heard) << code;
        EXPECT_EQ(CountShown(kNotFourDigits), shown + 4) << code;
        EXPECT_EQ(session.Queries().ActiveQuery(), query) << code;
    }
    // A code never uploaded is not sent either; the panel's own answer
    // asks for it.
    SetCode("");
    const int shown = CountShown(kNotFourDigits);
    EXPECT_EQ(session.StartWalkTest(), 0);
    EXPECT_EQ(CountShown(kNotFourDigits), shown);
    // Four digits, blanks around them aside, go out packed.
    SetCode(" 1234 ");
    const std::uint32_t heard = Requests();
    session.RequestWalkTest();
    loop.runFor(2000);
    EXPECT_EQ(Requests(), heard + 1);
    EXPECT_EQ(CountShown(kNotFourDigits), shown);
}

}  // namespace
