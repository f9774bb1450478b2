// SPDX-License-Identifier: MIT
// TInteger representation, scratch pool, text, addition and multiplication:
// known cases at the working base 100000; the long division checked by
// reassembling its dividend.
#include "BigIntegers.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"
#include "PlatformFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using BigIntegers::TDigits;
using BigIntegers::TInteger;
using TestSupport::MessageRecorder;
using TestSupport::RegionalScope;

namespace {

// Both ends of the 64-bit range matter because they are not symmetric: the magnitude of Int64Min,
// 9223372036854775808, is one more than Int64Max, so it cannot be negated within the type and
// needs its own case in each operation that takes an Int64.
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

// The text is parsed at the base in force at the time of the call, so a test that needs another
// base calls SetDigitBase first.
TInteger Value(std::string_view text) {
    TInteger x(0);
    x.Assign(text);
    return x;
}

// Plain text without group separators, so the expected strings do not depend on the regional
// settings.
std::string Text(const TInteger& x) {
    return x.ConvertToDecimalString(false);
}

// A value with raw fields, as a fault or a hand-built case leaves them.
TInteger Raw(TDigits digits, std::int32_t sign, std::int32_t base = BigIntegers::WorkingBase) {
    // The fields are written directly, lowest digit first, with no trimming and no range check.
    // That is what lets a test build {5, 0, 0}, a positive zero or a digit above the base.
    TInteger x;
    DigitsOf(x) = std::move(digits);
    SignOf(x) = sign;
    BaseOf(x) = base;
    return x;
}

// Every test starts from the unit's start-up state, and ends with the pool
// as it found it and no internal-inconsistency message.
class BigIntegersCore : public ::testing::Test {
protected:
    void SetUp() override { BigIntegers::Initialize(); }
    // A test that provokes a message on purpose has to check it and then call messages.Clear()
    // before it ends, or this check fails it. Pads must likewise be back by then.
    void TearDown() override {
        EXPECT_EQ(BigIntegers::ScratchPadsInUse, 0);
        EXPECT_TRUE(messages.Messages().empty())
            << "first message: " << (messages.Messages().empty() ? "" : messages.Messages()[0]);
    }
    // GoogleTest builds a new fixture object for each test, so messages recorded in one test
    // cannot leak into the next.
    MessageRecorder messages;
};

// ---- Base and pool ----------------------------------------------------------

// The contract's read of a value: its digits at its own base, normalised.
TEST_F(BigIntegersCore, DigitsAreTheNormalisedMagnitudeAtTheValuesBase) {
    // The decimal text is cut into groups of five from the right: 1234567 gives 34567 and then 12,
    // stored lowest first. The sign is kept apart from the digits.
    const TInteger x = Value("-1234567");
    EXPECT_EQ(x.Digits(), (TDigits{34567, 12}));
    EXPECT_EQ(x.DigitArrayLength(), 2u);
    EXPECT_EQ(x.GetBase(), BigIntegers::WorkingBase);
    EXPECT_EQ(x.GetSign(), -1);
    EXPECT_TRUE(TInteger().Digits().empty());
}

TEST_F(BigIntegersCore, SeedRandomGeneratorRepeatsTheDraws) {
    // The lambda reseeds before it draws, so both calls start from the same generator state. With
    // the seeding outside it, the second call would continue the sequence and give other digits.
    const auto draws = [] {
        BigIntegers::SeedRandomGenerator(12345);
        TInteger x(0);
        x.RandomOfSize(40);
        return x.ConvertToDecimalString(false);
    };
    const std::string first = draws();
    EXPECT_EQ(first.size(), 40u);
    EXPECT_EQ(draws(), first);
}

struct BaseCase {
    std::int32_t requested, base, digitsPerWord;
};

// The base becomes a power of ten from 10 to 1000000, and digitsPerWord is its exponent. 12345
// goes up to 100000, and so does 110000 to 1000000, being ten percent above a power; 101 and
// 100001, one percent or less above, go down. Zero and negative requests end at 10, and 5000000 is
// cut to 1000000.
const BaseCase BaseCases[] = {
    {100000, 100000, 5},  {12345, 100000, 5}, {99999, 100000, 5}, {100001, 100000, 5},
    {110000, 1000000, 6}, {11, 100, 2},       {101, 100, 2},      {10, 10, 1},
    {5, 10, 1},           {0, 10, 1},         {-40, 10, 1},       {5000000, 1000000, 6},
};

TEST_F(BigIntegersCore, SetDigitBaseRoundsAndClamps) {
    for (const BaseCase& c : BaseCases) {
        BigIntegers::SetDigitBase(c.requested);
        EXPECT_EQ(BigIntegers::CurrentBase, c.base) << c.requested;
        EXPECT_EQ(BigIntegers::DigitBase(), c.base) << c.requested;
        EXPECT_EQ(BigIntegers::CurrentDigitsPerWord, c.digitsPerWord) << c.requested;
        // Setting a base rebuilds the pool with its 20 entries; looking at the last one shows that
        // the new base reached the end of the pool.
        EXPECT_EQ(BigIntegers::ScratchPads.size(), 20u);
        EXPECT_EQ(BigIntegers::ScratchPads.back().GetBase(), c.base);
    }
}

TEST_F(BigIntegersCore, PoolGrowsByOneAndKeepsItsSize) {
    // Pointers are kept on purpose: the 21st request goes one past the 20 entries, and the pads
    // handed out before it must stay valid at the same addresses while the pool grows.
    std::vector<TInteger*> pads;
    for (int i = 0; i < 21; ++i)
        pads.push_back(&BigIntegers::AcquireScratchPad(i));
    EXPECT_EQ(BigIntegers::ScratchPads.size(), 21u);
    EXPECT_EQ(BigIntegers::ScratchPadsInUse, 21);
    EXPECT_EQ(Text(*pads[20]), "20");
    EXPECT_EQ(Text(*pads[0]), "0"); // earlier entries keep their place as the pool grows
    // The pads go back last first, the order in which nested scopes would release them.
    for (auto it = pads.rbegin(); it != pads.rend(); ++it)
        BigIntegers::ReleaseScratchPad(**it);
    EXPECT_EQ(BigIntegers::ScratchPadsInUse, 0);
    EXPECT_EQ(BigIntegers::ScratchPads.size(), 21u);

    // The base is already 100000 here, yet the call still rebuilds the pool and drops the extra
    // entry. No pad is in use, so no warning is shown.
    BigIntegers::SetDigitBase(100000);
    EXPECT_EQ(BigIntegers::ScratchPads.size(), 20u);
}

TEST_F(BigIntegersCore, ScratchPadIsAnIndependentCopy) {
    TInteger source = Value("123456789012");
    {
        // The pad is taken and filled with a copy of source by the constructor and given back at
        // the closing brace, so the count is 1 only inside this block.
        BigIntegers::TScratchPad t(source);
        t->Add(1);
        EXPECT_EQ(Text(*t), "123456789013");
        EXPECT_EQ(BigIntegers::ScratchPadsInUse, 1);
    }
    EXPECT_EQ(Text(source), "123456789012");
}

TEST_F(BigIntegersCore, BaseChangeWithPadsInUseWarnsAndRestarts) {
    // This pad is held across the base change, which resets the use count to zero although its
    // holder has not released it yet.
    TInteger& stale = BigIntegers::AcquireScratchPad(5);
    BigIntegers::SetDigitBase(1000);
    // An assertion that ends the test, since the next line reads element 0 and the list might be
    // empty.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0],
              "Warning - Base value changed,\rall scratchpad variables have been released");
    EXPECT_EQ(BigIntegers::ScratchPadsInUse, 0);
    BigIntegers::ReleaseScratchPad(stale); // never below zero
    EXPECT_EQ(BigIntegers::ScratchPadsInUse, 0);
    messages.Clear();
}

// ---- Representation ---------------------------------------------------------

struct TrimCase {
    TDigits digits;
    std::int32_t sign;
    TDigits trimmed;
    std::int32_t trimmedSign;
};

// Assign from a value of the same base copies the digits and trims them.
TEST_F(BigIntegersCore, AssignTrimsHighZeros) {
    // Only zeros at the high end go, and these are the last elements: {0, 7} is 700000 and keeps
    // its low zero. A value of nothing but zeros, or of no digits, becomes the single digit 0 with
    // sign 0, whatever sign it had.
    const TrimCase cases[] = {
        {{5, 0, 0}, 1, {5}, 1}, {{5, 0, 0}, -1, {5}, -1}, {{0, 0, 0}, 1, {0}, 0},
        {{}, 1, {0}, 0},        {{0, 7}, 1, {0, 7}, 1},
    };
    for (const TrimCase& c : cases) {
        TInteger x(0);
        x.Assign(Raw(c.digits, c.sign));
        EXPECT_EQ(x.Digits(), c.trimmed);
        EXPECT_EQ(x.GetSign(), c.trimmedSign);
    }
}

TEST_F(BigIntegersCore, DigitCount) {
    // Zero has no decimal digits by this count, although its text is one character long.
    EXPECT_EQ(TInteger(0).DigitCount(), 0);
    EXPECT_EQ(TInteger(99999).DigitCount(), 5);
    EXPECT_EQ(TInteger(100000).DigitCount(), 6);
    EXPECT_EQ(TInteger(-1234567).DigitCount(), 7);
    // A value of another base counts its own digits per digit.
    EXPECT_EQ(Raw({1, 1}, 1, 1000).DigitCount(), 4);
    // The base-1000 value above is 1001, so its count is 1 + 3 = 4; at the width of the current
    // base it would come to 6. Counting it must also leave the global width alone.
    EXPECT_EQ(BigIntegers::CurrentDigitsPerWord, 5);
}

TEST_F(BigIntegersCore, SignAccessors) {
    TInteger x(12);
    // Whatever the size of the argument, the stored sign is only -1, 0 or 1.
    x.SetSign(-7);
    EXPECT_EQ(x.GetSign(), -1);
    EXPECT_TRUE(x.IsNegative());
    x.AbsoluteValue();
    EXPECT_EQ(x.GetSign(), 1);
    x.AbsoluteValue();
    EXPECT_TRUE(x.IsPositive());
    // Zero has sign 0, and negating it must not produce a negative zero.
    TInteger zero(0);
    zero.ChangeSign();
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(zero.GetSign(), 0);
    EXPECT_EQ(zero.GetBase(), 100000);
}

// Text given to a value that never had a base divided by its zero digit width.
TEST_F(BigIntegersCore, TextGivesAnUnsetValueTheCurrentBase) {
    TInteger x;
    x.Assign(std::string_view("-1234567"));
    EXPECT_EQ(x.GetBase(), 100000);
    EXPECT_EQ(Text(x), "-1234567");
}

TEST_F(BigIntegersCore, FreeThenAssign) {
    TInteger x(123456789);
    // Free leaves no digits at all but keeps the base, so the value still reads as 0 and can be
    // assigned again. AssignZero at the end gives the other form of zero, one digit 0, so code
    // must cope with both.
    x.Free();
    EXPECT_TRUE(x.Digits().empty());
    EXPECT_EQ(x.GetSign(), 0);
    EXPECT_EQ(x.GetBase(), 100000);
    EXPECT_EQ(Text(x), "0");
    x.Assign(42);
    EXPECT_EQ(Text(x), "42");
    x.AssignOne();
    EXPECT_EQ(x.Digits(), TDigits{1});
    x.AssignZero();
    EXPECT_EQ(x.Digits(), TDigits{0});
}

// ---- Assignment and text ----------------------------------------------------

struct TextCase {
    std::string text;
    std::string value;
    std::int32_t sign;
};

// Every character other than a digit or a minus sign is skipped, and the remaining digits are
// joined: "1.5" reads as 15 and "12-3" as -123. Text without a nonzero digit gives 0 with sign 0,
// even with a minus sign in it.
const TextCase TextCases[] = {
    {"", "0", 0},
    {"-0", "0", 0},
    {"-000000000000", "0", 0},
    {"000000000000123", "123", 1},
    {"1,234,567", "1234567", 1},
    {"12-3", "-123", -1},
    {"--5", "-5", -1}, // a minus sign anywhere, however often, makes it negative
    {"1.5", "15", 1},
    {"+7", "7", 1},
    {"abc", "0", 0},
    {" 98 765 ", "98765", 1},
    {"-9223372036854775809", "-9223372036854775809", -1},
};

TEST_F(BigIntegersCore, AssignFromText) {
    for (const TextCase& c : TextCases) {
        const TInteger x = Value(c.text);
        EXPECT_EQ(Text(x), c.value) << '"' << c.text << '"';
        EXPECT_EQ(x.GetSign(), c.sign) << '"' << c.text << '"';
    }
    EXPECT_EQ(Value("1234567").Digits(), (TDigits{34567, 12}));
    EXPECT_EQ(Value("100000").Digits(), (TDigits{0, 1}));
}

struct Int64Case {
    std::int64_t value;
    TDigits digits;
    std::int32_t sign;
    std::string text;
};

TEST_F(BigIntegersCore, AssignFromInt64) {
    // The two extremes differ only in the lowest digit, 75807 against 75808. The magnitude of
    // Int64Min does not fit a signed 64-bit integer, so plain negation before splitting would
    // overflow.
    const Int64Case cases[] = {
        {99999, {99999}, 1, "99999"},
        {100000, {0, 1}, 1, "100000"},
        {-100000, {0, 1}, -1, "-100000"},
        {0, {0}, 0, "0"},
        {Int64Max, {75807, 68547, 37203, 9223}, 1, "9223372036854775807"},
        {Int64Min, {75808, 68547, 37203, 9223}, -1, "-9223372036854775808"},
    };
    for (const Int64Case& c : cases) {
        // Built without a base on purpose: Assign has to supply the current one, which the check
        // of GetBase below confirms.
        TInteger x;
        x.Assign(c.value);
        EXPECT_EQ(x.Digits(), c.digits) << c.value;
        EXPECT_EQ(x.GetSign(), c.sign) << c.value;
        EXPECT_EQ(x.GetBase(), 100000);
        EXPECT_EQ(Text(x), c.text);
    }
}

TEST_F(BigIntegersCore, AssignAcrossBasesConvertsThroughText) {
    // Twenty decimal digits take seven digits at base 1000: six full groups of three and one of
    // two.
    BigIntegers::SetDigitBase(1000);
    const TInteger thousands = Value("-12345678901234567890");
    EXPECT_EQ(thousands.Digits().size(), 7u);
    // The existing value keeps its base of 1000 when the global base changes, so the Assign below
    // meets two different bases and cannot just copy the digits.
    BigIntegers::SetDigitBase(100000);
    TInteger x(0);
    x.Assign(thousands);
    EXPECT_EQ(x.GetBase(), 100000);
    EXPECT_EQ(x.Digits(), (TDigits{67890, 12345, 67890, 12345}));
    EXPECT_EQ(x.GetSign(), -1);
}

TEST_F(BigIntegersCore, DecimalTextGrouping) {
    struct Case {
        std::string value, plain, grouped;
    };
    // Groups of three cut across the stored groups of five: 1234567 is held as 34567 and 12.
    // 100000 is held as {0, 1}, so its low digit must be padded to five zeros, and -100 shows that
    // no separator follows the sign.
    const Case cases[] = {
        {"1234567", "1234567", "1,234,567"},
        {"-1234", "-1234", "-1,234"},
        {"123", "123", "123"},
        {"100000", "100000", "100,000"},
        {"0", "0", "0"},
        {"-100", "-100", "-100"},
        {"1000000", "1000000", "1,000,000"},
    };
    for (const Case& c : cases) {
        const TInteger x = Value(c.value);
        EXPECT_EQ(x.ConvertToDecimalString(false), c.plain);
        EXPECT_EQ(x.ConvertToDecimalString(true), c.grouped);
    }
}

TEST_F(BigIntegersCore, GroupingUsesTheRegionalSeparator) {
    {
        // The second argument is the group separator, the one that appears in the result. The
        // block ends this setting before the next one begins.
        RegionalScope german(",", ".");
        EXPECT_EQ(Value("-1234567").ConvertToDecimalString(true), "-1.234.567");
    }
    // A no-break space takes two bytes in UTF-8, so the separator has to be treated as a string
    // and not as one char.
    RegionalScope french(",", "\u00A0");
    EXPECT_EQ(Value("1234567").ConvertToDecimalString(true), "1\u00A0234\u00A0567");
}

TEST_F(BigIntegersCore, ConvertToInt64) {
    struct Case {
        std::string text;
        bool fits;
        std::int64_t value;
    };
    // The accepted range is symmetric, from -Int64Max to Int64Max. -9223372036854775808 is refused
    // although the type could hold it, so callers cannot rely on this conversion for Int64Min.
    const Case cases[] = {
        {"9223372036854775807", true, Int64Max},
        {"-9223372036854775807", true, -Int64Max},
        {"9223372036854775808", false, 0},
        {"-9223372036854775808", false, 0},
        {"100000000000000000000000", false, 0},
        {"0", true, 0},
        {"-100000", true, -100000},
    };
    for (const Case& c : cases) {
        // 77 is a marker: when the conversion returns false, the output argument must still hold
        // what the caller put there.
        std::int64_t n = 77;
        EXPECT_EQ(Value(c.text).ConvertToInt64(n), c.fits) << c.text;
        EXPECT_EQ(n, c.fits ? c.value : 77) << c.text;
    }
}

// ---- Addition, subtraction and comparison -----------------------------------

struct SumCase {
    std::string a, b, sum, difference;
};

// The rows cover cancelling to zero, results that change sign, a carry that adds a digit and a
// borrow that removes one. 10000000000 - 1, for instance, borrows through two zero digits.
const SumCase SumCases[] = {
    {"5", "-5", "0", "10"},
    {"0", "0", "0", "0"},
    {"0", "7", "7", "-7"},
    {"-3", "5", "2", "-8"},
    {"3", "-5", "-2", "8"},
    {"99999", "1", "100000", "99998"},
    {"100000", "-1", "99999", "100001"},
    {"10000000000", "-1", "9999999999", "10000000001"},
    {"-10000000000", "1", "-9999999999", "-10000000001"},
    {"99999999999999999999", "1", "100000000000000000000", "99999999999999999998"},
};

TEST_F(BigIntegersCore, AddAndSubtract) {
    for (const SumCase& c : SumCases) {
        TInteger sum = Value(c.a), difference = Value(c.a);
        const TInteger b = Value(c.b);
        sum.Add(b);
        difference.Subtract(b);
        EXPECT_EQ(Text(sum), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(Text(difference), c.difference) << c.a << " - " << c.b;
        EXPECT_EQ(Text(b), c.b);
        std::int64_t small = 0;
        // Each b in the table fits an Int64, so every row also runs through the Int64 overloads,
        // which must agree with the TInteger ones.
        if (b.ConvertToInt64(small)) {
            TInteger sum64 = Value(c.a), difference64 = Value(c.a);
            sum64.Add(small);
            difference64.Subtract(small);
            EXPECT_EQ(Text(sum64), c.sum);
            EXPECT_EQ(Text(difference64), c.difference);
        }
    }
}

TEST_F(BigIntegersCore, CarriesAndBorrowsAtDigitEdges) {
    // The carry out of 99999 appends a new high digit, giving {0, 1}. The subtraction that follows
    // must remove that digit again and not leave {99999, 0}.
    TInteger x(99999);
    x.Add(1);
    EXPECT_EQ(x.Digits(), (TDigits{0, 1}));
    x.Subtract(1);
    EXPECT_EQ(x.Digits(), TDigits{99999});
    TInteger y = Value("10000000000");
    EXPECT_EQ(y.Digits(), (TDigits{0, 0, 1}));
    y.Subtract(1);
    EXPECT_EQ(y.Digits(), (TDigits{99999, 99999}));
    TInteger z(5);
    z.Add(-5);
    EXPECT_EQ(z.GetSign(), 0);
    EXPECT_EQ(z.Digits(), TDigits{0});
}

TEST_F(BigIntegersCore, OperandItselfAddsAndSubtracts) {
    for (const char* text : {"123456789012345", "-98765", "0"}) {
        TInteger x = Value(text);
        // The argument is the object being changed, so its digits are read while the result is
        // written over them.
        x.Subtract(x);
        EXPECT_EQ(Text(x), "0") << text;
        EXPECT_EQ(x.GetSign(), 0);
        TInteger y = Value(text), doubled = Value(text);
        y.Add(y);
        // Doubling by multiplication gives the expected value by a route that does not use Add.
        doubled.Mult(2);
        EXPECT_EQ(Text(y), Text(doubled)) << text;
    }
}

TEST_F(BigIntegersCore, SubtractInt64Extremes) {
    TInteger x(0);
    // 0 - Int64Min is 2^63, one above Int64Max. Turning the call into an Add of the negated
    // argument would overflow, so the magnitude has to be taken another way.
    x.Subtract(Int64Min);
    EXPECT_EQ(Text(x), "9223372036854775808");
    x.Add(Int64Min);
    EXPECT_TRUE(x.IsZero());
    x.Subtract(Int64Max);
    EXPECT_EQ(Text(x), "-9223372036854775807");
}

TEST_F(BigIntegersCore, Compare) {
    struct Case {
        std::string a, b;
        std::int32_t order;
    };
    // Between negative values the larger magnitude is the smaller number, so -5 comes before -3.
    // 100000 and 99999 differ in length, while the last pair has equal length and differs only in
    // the lowest digit, 89012 against 89013, so the comparison must go all the way down.
    const Case cases[] = {
        {"-5", "3", -1},
        {"0", "0", 0},
        {"-5", "-3", -1},
        {"-3", "-5", 1},
        {"100000", "99999", 1},
        {"99999", "100000", -1},
        {"0", "-1", 1},
        {"7", "7", 0},
        {"-100000", "-99999", -1},
        {"123456789012", "123456789013", -1},
    };
    for (const Case& c : cases) {
        const TInteger a = Value(c.a), b = Value(c.b);
        EXPECT_EQ(a.Compare(b), c.order) << c.a << " vs " << c.b;
        std::int64_t small = 0;
        ASSERT_TRUE(b.ConvertToInt64(small));
        EXPECT_EQ(a.Compare(small), c.order) << c.a << " vs Int64 " << c.b;
    }
    // ConvertToInt64 refuses this value, so it cannot stand in the table above and is compared
    // with the constant directly.
    EXPECT_EQ(Value("-9223372036854775808").Compare(Int64Min), 0);
}

// ---- Multiplication ---------------------------------------------------------

TEST_F(BigIntegersCore, MultSigns) {
    struct Case {
        std::string a, b, product;
    };
    const Case cases[] = {
        {"0", "123", "0"},
        {"-123", "0", "0"},
        {"-3", "4", "-12"},
        {"-3", "-4", "12"},
        {"99999", "99999", "9999800001"},
        {"100000", "100000", "10000000000"},
    };
    for (const Case& c : cases) {
        TInteger x = Value(c.a);
        x.Mult(Value(c.b));
        EXPECT_EQ(Text(x), c.product) << c.a << " * " << c.b;
        TInteger y = Value(c.a);
        y.Mult(std::int64_t{std::stoll(c.b)});
        EXPECT_EQ(Text(y), c.product) << c.a << " * Int64 " << c.b;
    }
    // 99999 × 99999 = 9999800001, which splits into 99998 and 00001, hence {1, 99998}.
    TInteger x(99999);
    x.Mult(TInteger(99999));
    EXPECT_EQ(x.Digits(), (TDigits{1, 99998}));
    // Multiplying by zero must shrink four digits to the single digit 0 and clear the sign, not
    // leave a row of zeros marked negative.
    TInteger zero = Value("-12345678901234567890");
    zero.Mult(std::int64_t{0});
    EXPECT_EQ(zero.GetSign(), 0);
    EXPECT_EQ(zero.Digits(), TDigits{0});
}

TEST_F(BigIntegersCore, MultByInt64BothPaths) {
    const std::string a = "-98765432109876543210987654321";
    struct Case {
        std::int64_t multiplier;
        std::string multiplierText;
    };
    const Case cases[] = {
        {2147483647, "2147483647"}, // the largest single-digit multiplier
        {2147483648, "2147483648"}, // the smallest general one
        {-2147483647, "-2147483647"},
        {Int64Min, "-9223372036854775808"},
        {Int64Max, "9223372036854775807"},
        {1, "1"},
        {-1, "-1"},
        {99999, "99999"},
    };
    for (const Case& c : cases) {
        // The TInteger overload serves as the reference for the Int64 one, with the same
        // multiplier given as text.
        TInteger single = Value(a), general = Value(a);
        single.Mult(c.multiplier);
        general.Mult(Value(c.multiplierText));
        EXPECT_EQ(Text(single), Text(general)) << c.multiplierText;
    }
    // The multiplier is far above the base, so one digit product, 99999 × 2147483647, is about 2.1
    // × 10^14 and the carries exceed a 32-bit integer. The expected text is 2147483647 × 10^20 -
    // 2147483647.
    TInteger x = Value("99999999999999999999");
    x.Mult(2147483647);
    EXPECT_EQ(Text(x), "214748364699999999997852516353");
}

TEST_F(BigIntegersCore, Square) {
    TInteger x(-7);
    x.Square();
    EXPECT_EQ(Text(x), "49");
    EXPECT_EQ(x.GetSign(), 1);
    TInteger zero(0);
    zero.Square();
    EXPECT_EQ(zero.GetSign(), 0);
    TInteger y = Value("-99999999999999999999");
    y.Square();
    EXPECT_EQ(Text(y), "9999999999999999999800000000000000000001");
}

// A value of n base digits, each pseudo-random (a fixed linear congruence).
TInteger Digits(std::size_t n, std::uint64_t seed) {
    // Starting from 1 gives a positive sign and a base; resize then makes room for n digits, each
    // of which the loop overwrites. The draws are below 100000, so the helper suits the working
    // base.
    TInteger x(1);
    DigitsOf(x).resize(n);
    for (TDigits::value_type& d : DigitsOf(x)) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        d = static_cast<TDigits::value_type>((seed >> 33) % 100000);
    }
    // Brings the top digit into 1 to 99999, so the value really has n digits and the length
    // thresholds under test are met exactly. A drawn 99999, for example, becomes 1.
    DigitsOf(x).back() = 1 + x.Digits().back() % 99999;
    return x;
}

TEST_F(BigIntegersCore, FastMultAgreesWithMultOnEveryPath) {
    struct Case {
        std::size_t lengthA, lengthB;
        bool fastPath; // Karatsuba or the transform, which process messages once
    };
    const Case cases[] = {
        {299, 1000, false}, // shorter operand below 300 digits
        {299, 6000, false},
        {300, 5000, true},  // 5000 div 16 = 312 exceeds 300: the transform in pieces
        {320, 3999, true},  // 3999 below the transform's 4000: Karatsuba
        {1000, 1000, true}, // a working size of 125 × 2^3, no padding
        {513, 300, true},   // working size 520 = 65 × 2^3 for 513 digits
        {1, 1, false},
    };
    // The path taken cannot be seen in the product, so the test counts calls of the
    // pending-messages hook: one for a fast method, none for the plain one.
    int processed = 0;
    auto previous = Platform::SetPendingMessagesHook([&processed] { ++processed; });
    for (const Case& c : cases) {
        TInteger a = Digits(c.lengthA, c.lengthA), expected = a;
        const TInteger b = Digits(c.lengthB, 7 * c.lengthB);
        const TDigits bDigits = b.Digits();
        // Both copies are negated, so the fast product must also carry the right sign.
        a.ChangeSign();
        expected.ChangeSign();
        expected.Mult(b);
        // Reset after the reference product, so that only calls made by FastMult are counted.
        processed = 0;
        a.FastMult(b);
        EXPECT_EQ(Text(a), Text(expected)) << c.lengthA << " x " << c.lengthB;
        EXPECT_EQ(b.Digits(), bDigits) << "the argument is unchanged";
        EXPECT_EQ(processed, c.fastPath ? 1 : 0) << c.lengthA << " x " << c.lengthB;
    }
    // The hook is global and refers to the local counter, so the former one must be back before
    // this function returns.
    Platform::SetPendingMessagesHook(previous);
}

// Here both operands are one object, and the result replaces the digits being read.
TEST_F(BigIntegersCore, FastMultByItselfSquares) {
    TInteger x = Digits(700, 3), expected = x;
    expected.Square();
    x.FastMult(x);
    EXPECT_EQ(Text(x), Text(expected));
}

TEST_F(BigIntegersCore, FastSquareAgreesWithSquare) {
    for (std::size_t n : {1u, 2u, 100u, 101u, 200u, 1000u}) {
        TInteger x = Digits(n, n), expected = x;
        // Only x is negated, after the copy was made: the square must be the same and come out
        // positive.
        x.ChangeSign();
        expected.Square();
        x.FastSquare();
        EXPECT_EQ(Text(x), Text(expected)) << n;
        EXPECT_EQ(x.GetSign(), 1);
    }
    TInteger seven(7);
    seven.FastSquare();
    EXPECT_EQ(seven.Digits(), TDigits{49});
    TInteger zero(0);
    zero.FastSquare();
    EXPECT_EQ(zero.GetSign(), 0);
    EXPECT_EQ(zero.Digits(), TDigits{0});
}

// (10^k - 1)^2 = 10^2k - 2·10^k + 1: k - 1 nines, an 8, k - 1 zeros and a 1.
std::string NinesSquared(std::size_t k) {
    // For k = 2 this gives 9, 8, 0, 1, which is 99 × 99 = 9801; for k = 1 both runs are empty and
    // 81 remains.
    return std::string(k - 1, '9') + "8" + std::string(k - 1, '0') + "1";
}

// At base 10^6 each digit product is near 10^12, so a slot reaches 2^48 after
// some 280 rows: these products run the deferred-carry rule slot by slot.
TEST_F(BigIntegersCore, ProductsPastTheSlotLimit) {
    // Must come before the values are built, since they take the base in force. SetUp puts the
    // start-up base back for the next test.
    BigIntegers::SetDigitBase(1000000);
    // 290 digits lie just past the 280 or so rows at which a slot fills up, and 600 well past
    // them. All digits are 999999, the largest possible, so the sums grow as fast as they can.
    for (std::size_t digits : {290u, 600u}) {
        const std::string nines(6 * digits, '9');
        const std::string expected = NinesSquared(nines.size());
        TInteger product = Value(nines), square = Value(nines), fast = Value(nines),
                 fastSquare = Value(nines);
        product.Mult(Value(nines));
        square.Square();
        fast.FastMult(Value(nines));
        fastSquare.FastSquare();
        EXPECT_EQ(Text(product), expected) << digits;
        EXPECT_EQ(Text(square), expected) << digits;
        EXPECT_EQ(Text(fast), expected) << digits;
        EXPECT_EQ(Text(fastSquare), expected) << digits;
    }
}

// ---- Division without an oracle ----------------------------------------------

// Decimal text of groups base-100000 digits, most significant first and
// nonzero: runs of 0, of 99999 and of mixed digits, chosen by a fixed
// linear congruential sequence from seed.
std::string StructuredText(std::size_t groups, std::uint32_t seed) {
    // The fixed first group keeps the leading digit nonzero, and each further step adds exactly
    // five characters, so the text has 5 × groups characters.
    std::string text = "99999";
    for (std::size_t g = 1; g < groups; ++g) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t kind = (seed >> 24) % 3;
        // The range 10000 to 99999 always prints as five characters, so no padding is needed.
        const std::string mixed = std::to_string(10000 + (seed >> 8) % 90000);
        text += kind == 0 ? "00000" : kind == 1 ? "99999" : mixed;
    }
    return text;
}

// The long division for divisors on both sides of the lengths at which it
// changes its inner method (12 digits), also in builds without the GMP
// tests: quotient × divisor + remainder gives the dividend back, and the
// remainder lies below the divisor.
TEST_F(BigIntegersCore, LongDivisionReassemblesTheDividend) {
    for (const std::size_t n : {2u, 11u, 12u, 13u, 62u, 124u}) {
        // With no extra digits both numbers begin with 99999, so the quotient is only 0 or 1; 63
        // extra digits give a long quotient.
        for (const std::size_t extra : {0u, 3u, 63u}) {
            const TInteger d = Value(StructuredText(n, static_cast<std::uint32_t>(7 * n + extra)));
            const TInteger u = Value(StructuredText(n + extra, static_cast<std::uint32_t>(n)));
            // Divide and Modulo overwrite their object, so each gets its own copy and u stays
            // whole for the final comparison.
            TInteger q = u, r = u;
            q.Divide(d);
            r.Modulo(d);
            // Both operands are positive, so the remainder must lie from 0 up to but not including
            // d. Without this check a quotient that is off by one could still reassemble u.
            EXPECT_FALSE(r.IsNegative()) << n << " + " << extra;
            EXPECT_LT(r.Compare(d), 0) << n << " + " << extra;
            q.Mult(d);
            q.Add(r);
            EXPECT_EQ(Text(q), Text(u)) << n << " + " << extra;
        }
    }
}

// ---- Internal-inconsistency messages ----------------------------------------

// Operands that break the digit invariants reach the inconsistency paths;
// each shows its message and the operation carries on.
TEST_F(BigIntegersCore, BrokenOperandsShowTheirMessages) {
    TInteger highZero = Raw({0, 0}, 1); // claims more digits than it has
    highZero.Subtract(TInteger(1));
    // The value has a single digit, ten times the base of 100000, which no normal operation should
    // leave behind.
    TInteger overfull = Raw({1000000}, 1); // a digit above the base
    overfull.FastSquare();
    // 512 digits are enough for a fast method; only the top digit is then raised far above the
    // base.
    TInteger wide = Digits(512, 1);
    DigitsOf(wide).back() = 100000000;
    wide.FastMult(wide);
    // The whole list is compared, so each of the three calls must give exactly one message, in the
    // order of the calls.
    EXPECT_EQ(messages.Messages(),
              (std::vector<std::string>{"Subtract error", "Error in FastSquare DoCarry",
                                        "Error in FastMath DoCarry"}));
    messages.Clear();
}

} // namespace
