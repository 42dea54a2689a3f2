// math_table.h - inputs of the math exports with their exact 32-bit results.
//
// The results are those of the x87 extended-precision build (libplenvox.so on
// x86-64 Linux, computed under the default floating-point settings). Every
// build of the engine must give the same bits, Plenvox.dll included: edges of
// each function's range first, then inputs spread over it.
#pragma once

#include "Plenvox.h"

#include <cstdint>

namespace math_table {

// Selects one of the four functions in the switches of exported and name, and in those of
// dense_math.h. The enumerators are spelled like the global exports, but being scoped they do not
// clash: Math::TanH is a tag, while plain TanH is the function. A new enumerator needs a case in
// exported, name and dense_math::extended, and a place in kAll. Without a case, exported and
// extended would both give 0.0f, and their results would agree although nothing had been computed.
enum class Math { dB, dB1, TanH, ArTanH };

// The export of each function, and its name.
inline float exported(Math function, float x)
{
    // The calls below are unqualified, so they reach the global exports only as long as namespace
    // math_table declares no function of the same name; one added here would be found first and
    // tested in their place. The switch has no default label, which lets a compiler that warns
    // about unhandled enumerators point at a missing case.
    switch (function) {
    // The sign of the argument does not matter: the table has -0.699999988 giving -3.09803939, and
    // both infinities giving +inf. Zero has no row in kCases; the extended evaluation returns -256
    // for it, which is not the lowest result, since the smallest denormal gives about -897. A
    // check that assumes results rise with the magnitude therefore fails at zero.
    case Math::dB: return dB(x);
    // The result is the negated amplitude, so 20 gives -10 and -20 gives about -0.1. Feeding it a
    // result of dB returns the magnitude with a minus sign, and only roughly: the largest float
    // gives 770.63678 in dB, and that level comes back as 0xFF7FFFEE, 17 floats short of the
    // largest. One float higher, at 0x4440A8C2, the result is already -inf. At the low end results
    // underflow to -0, not to +0.
    case Math::dB1: return dB1(x);
    // Results reach 1 at a finite input: 0x41102CB3 still gives 0x3F7FFFFF, and the next float
    // gives 0x3F800000. There the distance to 1 falls below 2^-25, half the spacing of floats just
    // under 1. Tiny inputs end in +0, because the extended evaluation subtracts from 1 a value
    // that has rounded to 1. This also turns -0 into +0, so the sign of a zero argument is lost.
    case Math::TanH: return TanH(x);
    // The extended evaluation takes half the logarithm of (1 + x) / (1 - x). At x = 1 the quotient
    // is infinite and at x = -1 it is zero, which gives the +inf and -inf in the table. Beyond
    // these points the quotient is negative and its logarithm a NaN; kCases has no such row, while
    // the edges in dense_math.h include 1.5 and -1.5. For tiny x the quotient rounds to 1 and the
    // result is +0, as at 2^-65.
    case Math::ArTanH: return ArTanH(x);
    }
    // Reached only by a value that matches no enumerator, which a cast to Math can produce. The
    // return also gives the function a value on every path, as a compiler need not take the switch
    // for complete.
    return 0.0f;
}

// Returns string literals, which last for the whole run, so a caller may keep the pointer and must
// not free it. The texts match the exports' spelling; expectSame puts them at the head of its
// messages, where they tell which function a set of input bits belongs to.
inline const char *name(Math function)
{
    // The cases repeat those of exported. The two switches have to change together: a tag handled
    // there but missing here would still compute correctly, yet its failures would be reported
    // under the fallback name.
    switch (function) {
    case Math::dB: return "dB";
    case Math::dB1: return "dB1";
    case Math::TanH: return "TanH";
    case Math::ArTanH: return "ArTanH";
    }
    // A printable fallback instead of a null pointer, because callers stream the result into
    // messages and streaming a null character pointer is undefined.
    return "?";
}

// One row is one call: {Math::dB, 0x3F000000u, 0xC0C0A8C1u} says that dB of 0.5 has exactly the
// bits of -6.02059984. Both numbers are held as bits because a comparison of floats would take -0
// and +0 for equal, while the table tells them apart: dB1 of -910 is 0x80000000 and TanH of -0 is
// 0x00000000. The struct is a plain aggregate, so the order of its members is the order of the
// values in each row of kCases.
struct Case {
    // Each row carries its own tag, so a single loop can pass function and input to exported
    // without knowing where one group of rows ends and the next begins.
    Math function;
    // Turn this into a float with std::bit_cast, not with a numeric conversion. 0x41200000 has
    // exponent field 130 and significand 1.25, so its bits mean 1.25 * 2^3 = 10, whereas
    // converting the integer would give 1092616192. The inputs include denormals, the largest
    // finite floats and infinities, but no NaN.
    uint32_t input;     // bits of the 32-bit float argument
    // There is no tolerance: a result one float away is a failure. Around the point where TanH
    // becomes 1, the expected values 0x3F7FFFFF and 0x3F800000 differ by a single step, and that
    // step is what those rows test. No expected value is a NaN, so comparing the bits needs no
    // special case for NaN payloads.
    uint32_t expected;  // bits of the 32-bit float result
};

// The rows stand in groups by function, and the decimals beside them are rounded for reading; only
// the bits count. Edges often come as neighbouring floats, such as 0xC461C5C2 and 0xC461C5C3 for
// dB1, so that a boundary moved by one float fails on one side. The rows near a midpoint are the
// most sensitive: there a tiny error before the final rounding is enough to select the
// neighbouring float. The values assume rounding to nearest. Unlike dense_math.h, which computes
// its reference at run time, these results are fixed and do not move with the compiler or C
// library.
inline constexpr Case kCases[] = {
// dB
    {Math::dB, 0x00000001u, 0xC4604471u},  // 1.40129846e-45 -> -897.069397
    {Math::dB, 0x007FFFFFu, 0xC43DA61Eu},  // 1.17549421e-38 -> -758.595581
    {Math::dB, 0x00800000u, 0xC43DA61Eu},  // 1.17549435e-38 -> -758.595581
    {Math::dB, 0x29E12E13u, 0xC3820000u},  // 9.99999982e-14 -> -260
    {Math::dB, 0x2A327484u, 0xC37FFFDAu},  // 1.58500003e-13 -> -255.99942
    {Math::dB, 0x358637BDu, 0xC2F00000u},  // 9.99999997e-07 -> -120
    {Math::dB, 0x3A83126Fu, 0xC2700000u},  // 0.00100000005 -> -60
    {Math::dB, 0x3DCCCCCDu, 0xC1A00000u},  // 0.100000001 -> -20
    {Math::dB, 0x3E99999Au, 0xC127523Au},  // 0.300000012 -> -10.4575748
    {Math::dB, 0x3F000000u, 0xC0C0A8C1u},  // 0.5 -> -6.02059984
    {Math::dB, 0x3F7FFFFFu, 0xB50AF968u},  // 0.99999994 -> -5.177194e-07
    {Math::dB, 0x3F800000u, 0x00000000u},  // 1 -> 0
    {Math::dB, 0x3F800001u, 0x358AF967u},  // 1.00000012 -> 1.03543869e-06
    {Math::dB, 0x40000000u, 0x40C0A8C1u},  // 2 -> 6.02059984
    {Math::dB, 0x40400000u, 0x4118ADC6u},  // 3 -> 9.54242516
    {Math::dB, 0x41200000u, 0x41A00000u},  // 10 -> 20
    {Math::dB, 0x447A0000u, 0x42700000u},  // 1000 -> 60
    {Math::dB, 0x47800000u, 0x42C0A8C1u},  // 65536 -> 96.3295975
    {Math::dB, 0x60AD78ECu, 0x43C80000u},  // 1.00000002e+20 -> 400
    {Math::dB, 0x7F7FFFFFu, 0x4440A8C1u},  // 3.40282347e+38 -> 770.63678
    {Math::dB, 0xBF333333u, 0xC0464647u},  // -0.699999988 -> -3.09803939
    {Math::dB, 0x8DA24260u, 0xC4160000u},  // -1e-30 -> -600
    {Math::dB, 0xE64E89B6u, 0x43E9DEFAu},  // -2.43836953e+23 -> 467.742004
    {Math::dB, 0xD2812E22u, 0x4364DCCEu},  // -2.77412381e+11 -> 228.862518
    {Math::dB, 0x76795E6Au, 0x4425826Fu},  // 1.26445006e+33 -> 662.038025
    {Math::dB, 0x0FCBBC04u, 0xC40F7C31u},  // 2.00897665e-29 -> -573.940491
    {Math::dB, 0xC366DBE0u, 0x423D1157u},  // -230.858887 -> 47.2669334
    {Math::dB, 0x16C930F1u, 0xC3F4E16Fu},  // 3.25041878e-25 -> -489.7612
    {Math::dB, 0x43615A88u, 0x423C3AABu},  // 225.353638 -> 47.0572929
    {Math::dB, 0x4DDAB83Du, 0x432D3AF9u},  // 458688416 -> 173.230362
    {Math::dB, 0x3AD4DC25u, 0xC25F273Du},  // 0.00162399246 -> -55.7883186
    {Math::dB, 0x2EEBB3E9u, 0xC34765B6u},  // 1.07185212e-10 -> -199.397308
    {Math::dB, 0x4104D791u, 0x41931312u},  // 8.30262852 -> 18.3843117
    {Math::dB, 0x1BED2F30u, 0xC3D61016u},  // 3.92388552e-22 -> -428.125671
    {Math::dB, 0x0B224EFDu, 0xC41D866Cu},  // 3.12594893e-32 -> -630.100342
    {Math::dB, 0xBEEBF398u, 0xC0D75380u},  // -0.460842848 -> -6.72894287
    {Math::dB, 0xF6EF0081u, 0x4426EC26u},  // -2.42376791e+33 -> 667.689819
    {Math::dB, 0x4BC42388u, 0x43143393u},  // 25708304 -> 148.201462
    {Math::dB, 0x69D7A0ADu, 0x43FF2151u},  // 3.25847276e+25 -> 510.260284
    {Math::dB, 0x99ABD504u, 0xC3E380FDu},  // -1.77670219e-23 -> -455.007721
    {Math::dB, 0x6EB8BDE9u, 0x440E47E7u},  // 2.85874145e+28 -> 569.123474
    {Math::dB, 0x69AD844Fu, 0x43FE2FBFu},  // 2.62211221e+25 -> 508.373016
    {Math::dB, 0x69CAD89Bu, 0x43FEDD61u},  // 3.06532382e+25 -> 509.729523
    {Math::dB, 0x8C7A0518u, 0xC419939Eu},  // -1.92608323e-31 -> -614.306519
    {Math::dB, 0x84E8F92Eu, 0xC4304EA6u},  // -5.47717733e-36 -> -705.228882
    {Math::dB, 0x675C16CFu, 0x43F02AE7u},  // 1.03934137e+24 -> 480.335175
    {Math::dB, 0xDE440566u, 0x43B97AAFu},  // -3.53120199e+18 -> 370.958466
    {Math::dB, 0x82439729u, 0xC4383677u},  // -1.43697182e-37 -> -736.851013
    // edges of the range and of the quick evaluation
    {Math::dB, 0x42C80000u, 0x42200000u},  // 100 -> 40
    {Math::dB, 0x501502F9u, 0x43480000u},  // 1e+10 -> 200
    {Math::dB, 0x7F800000u, 0x7F800000u},  // inf -> inf
    {Math::dB, 0xFF800000u, 0x7F800000u},  // -inf -> inf
    // results closest to a midpoint between two floats
    {Math::dB, 0x08AEA356u, 0xC424E450u},  // 1.05106442e-33 -> -659.567383
    {Math::dB, 0x59A431FBu, 0x439D9DFAu},  // 5.77710629e+15 -> 315.234192
    {Math::dB, 0x1AB6D26Eu, 0xC3DD36C9u},  // 7.56134032e-23 -> -442.428009
    {Math::dB, 0x150EE921u, 0xC3FF659Eu},  // 2.88605779e-26 -> -510.793884
    {Math::dB, 0x4F134F83u, 0x433BDBECu},  // 2.47146163e+09 -> 187.85907
    {Math::dB, 0x3A604C1Au, 0xC2756AD2u},  // 0.000855626189 -> -61.3543167

// dB1
    {Math::dB1, 0xC461C666u, 0x80000000u},  // -903.099976 -> -0
    {Math::dB1, 0xC461C5C3u, 0x80000000u},  // -903.090027 -> -0
    {Math::dB1, 0xC4610000u, 0x80000001u},  // -900 -> -1.40129846e-45
    {Math::dB1, 0xC4480000u, 0x800116C2u},  // -800 -> -9.9999461e-41
    {Math::dB1, 0xC43DA666u, 0x807FEF75u},  // -758.599976 -> -1.1749009e-38
    {Math::dB1, 0xC43D8000u, 0x808915B8u},  // -758 -> -1.25892542e-38
    {Math::dB1, 0xC3960000u, 0xA6901D7Du},  // -300 -> -1e-15
    {Math::dB1, 0xC2F00000u, 0xB58637BDu},  // -120 -> -9.99999997e-07
    {Math::dB1, 0xC2200000u, 0xBC23D70Au},  // -40 -> -0.00999999978
    {Math::dB1, 0xC1A00000u, 0xBDCCCCCDu},  // -20 -> -0.100000001
    {Math::dB1, 0xC0C00000u, 0xBF004DCEu},  // -6 -> -0.501187205
    {Math::dB1, 0xBF000000u, 0xBF71ADF9u},  // -0.5 -> -0.944060862
    {Math::dB1, 0xB58637BDu, 0xBF7FFFFEu},  // -9.99999997e-07 -> -0.999999881
    {Math::dB1, 0x358637BDu, 0xBF800001u},  // 9.99999997e-07 -> -1.00000012
    {Math::dB1, 0x3F000000u, 0xBF8795A0u},  // 0.5 -> -1.05925369
    {Math::dB1, 0x40400000u, 0xBFB4CE08u},  // 3 -> -1.41253757
    {Math::dB1, 0x40C00000u, 0xBFFF64C1u},  // 6 -> -1.99526227
    {Math::dB1, 0x41A00000u, 0xC1200000u},  // 20 -> -10
    {Math::dB1, 0x42C80000u, 0xC7C35000u},  // 100 -> -100000
    {Math::dB1, 0x43FA0000u, 0xE9045951u},  // 500 -> -9.99999956e+24
    {Math::dB1, 0x44408000u, 0xFF6DE741u},  // 770 -> -3.16227774e+38
    {Math::dB1, 0x4440A8C1u, 0xFF7FFFEEu},  // 770.63678 -> -3.40282002e+38
    {Math::dB1, 0xC414831Au, 0x8E20F969u},  // -594.048462 -> -1.98416093e-30
    {Math::dB1, 0xC42D372Eu, 0x85F1DE7Bu},  // -692.862183 -> -2.27452575e-35
    {Math::dB1, 0x43AF13FAu, 0xDC8EFABCu},  // 350.156067 -> -3.21961056e+17
    {Math::dB1, 0x43DC626Au, 0xE4141197u},  // 440.76886 -> -1.09255424e+22
    {Math::dB1, 0xC35F13EDu, 0xACF6DD3Au},  // -223.077835 -> -7.0163016e-12
    {Math::dB1, 0xC391AB48u, 0xA74354F3u},  // -291.338135 -> -2.71077373e-15
    {Math::dB1, 0xC346F6B4u, 0xAEF7C4ABu},  // -198.963684 -> -1.12671948e-10
    {Math::dB1, 0x4410D802u, 0xEF965819u},  // 579.375122 -> -9.305851e+28
    {Math::dB1, 0xC29AB96Cu, 0xB90E1114u},  // -77.3621521 -> -0.000135485374
    {Math::dB1, 0x42AB6DFAu, 0xC696D83Bu},  // 85.714798 -> -19308.1152
    {Math::dB1, 0x443EF305u, 0xFEE8F6E2u},  // 763.79718 -> -1.54831392e+38
    {Math::dB1, 0xC391CE5Au, 0xA73D4437u},  // -291.612122 -> -2.62659983e-15
    {Math::dB1, 0x3FF4B0C4u, 0xBF9F82F6u},  // 1.91164446 -> -1.24618411
    {Math::dB1, 0xC35C902Fu, 0xAD24E067u},  // -220.563217 -> -9.37214802e-12
    {Math::dB1, 0xC2A15034u, 0xB8C27203u},  // -80.6566467 -> -9.27187721e-05
    {Math::dB1, 0x44094933u, 0xED142365u},  // 549.143738 -> -2.86541068e+27
    {Math::dB1, 0x4312A95Au, 0xCBA445ECu},  // 146.66153 -> -21531608
    {Math::dB1, 0xC42BF0F6u, 0x86597986u},  // -687.765015 -> -4.09024452e-35
    {Math::dB1, 0x431CBDEBu, 0xCC83137Au},  // 156.741867 -> -68721616
    {Math::dB1, 0xC3DDBD4Bu, 0x9AA1FD55u},  // -443.478851 -> -6.69973193e-23
    {Math::dB1, 0xC3BC918Fu, 0xA0242666u},  // -377.137177 -> -1.39040453e-19
    {Math::dB1, 0x435C75B1u, 0xD1C46389u},  // 220.459732 -> -1.05435439e+11
    {Math::dB1, 0x42167865u, 0xC29805D4u},  // 37.6175728 -> -76.0113831
    {Math::dB1, 0x439F8D56u, 0xDA002EC8u},  // 319.104187 -> -9.02005839e+15
    {Math::dB1, 0x42BD131Du, 0xC750451Au},  // 94.5373306 -> -53317.1016
    {Math::dB1, 0x4241525Eu, 0xC38276DFu},  // 48.3304367 -> -260.92868
    // edges of the range and of the quick evaluation
    {Math::dB1, 0x43480000u, 0xD01502F9u},  // 200 -> -1e+10
    {Math::dB1, 0x4440A8C2u, 0xFF800000u},  // 770.636841 -> -inf
    {Math::dB1, 0xC461C5C2u, 0x80000001u},  // -903.089966 -> -1.40129846e-45
    {Math::dB1, 0xC461C5C3u, 0x80000000u},  // -903.090027 -> -0
    {Math::dB1, 0xC43DA61Eu, 0x80800008u},  // -758.595581 -> -1.17549547e-38
    {Math::dB1, 0xC43DA61Fu, 0x807FFFCDu},  // -758.595642 -> -1.1754872e-38
    {Math::dB1, 0x44430000u, 0xFF800000u},  // 780 -> -inf
    {Math::dB1, 0xC4638000u, 0x80000000u},  // -910 -> -0
    {Math::dB1, 0x7F800000u, 0xFF800000u},  // inf -> -inf
    {Math::dB1, 0xFF800000u, 0x80000000u},  // -inf -> -0
    // results closest to a midpoint between two floats
    {Math::dB1, 0xC3441204u, 0xAF2CDACCu},  // -196.070374 -> -1.57210411e-10
    {Math::dB1, 0xBCF5F7F3u, 0xBF7F1DD8u},  // -0.030025458 -> -0.996549129
    {Math::dB1, 0x439E6F9Cu, 0xD9C64406u},  // 316.871948 -> -6.97585474e+15
    {Math::dB1, 0xBC3667F1u, 0xBF7FAC0Eu},  // -0.01113318 -> -0.998719096
    {Math::dB1, 0xC0EA27BDu, 0xBEDC7F33u},  // -7.31735086 -> -0.430657953
    {Math::dB1, 0xC34D549Du, 0xAE6E1601u},  // -205.330521 -> -5.41344782e-11
    {Math::dB1, 0xBCD75CE4u, 0xBF7F39F2u},  // -0.0262894109 -> -0.996977925
    {Math::dB1, 0x3E0AD0D3u, 0xBF82036Du},  // 0.135562226 -> -1.01572955
    {Math::dB1, 0xB9F7B0B8u, 0xBF7FFC6Fu},  // -0.00047243177 -> -0.999945581
    {Math::dB1, 0x350AF967u, 0xBF800000u},  // 5.17719343e-07 -> -1
    {Math::dB1, 0x39A5D7DBu, 0xBF800132u},  // 0.000316320773 -> -1.00003648
    {Math::dB1, 0xBB7EB688u, 0xBF7FE2AEu},  // -0.00388661213 -> -0.999552608

// TanH
    {Math::TanH, 0x15F79688u, 0x00000000u},  // 1.00000002e-25 -> 0
    {Math::TanH, 0x2EDBE6FFu, 0x2EDBE6FFu},  // 1.00000001e-10 -> 1.00000001e-10
    {Math::TanH, 0x33D6BF95u, 0x33D6BF95u},  // 1.00000001e-07 -> 1.00000001e-07
    {Math::TanH, 0x38D1B717u, 0x38D1B717u},  // 9.99999975e-05 -> 9.99999975e-05
    {Math::TanH, 0x3C23D70Au, 0x3C23D5A4u},  // 0.00999999978 -> 0.00999966636
    {Math::TanH, 0x3DCCCCCDu, 0x3DCC1EBCu},  // 0.100000001 -> 0.0996679962
    {Math::TanH, 0x3E800000u, 0x3E7ACBF5u},  // 0.25 -> 0.244918659
    {Math::TanH, 0x3F000000u, 0x3EEC9A9Fu},  // 0.5 -> 0.462117165
    {Math::TanH, 0x3F400000u, 0x3F22991Fu},  // 0.75 -> 0.635148942
    {Math::TanH, 0x3F800000u, 0x3F42F7D6u},  // 1 -> 0.761594176
    {Math::TanH, 0x3FC00000u, 0x3F67B7CCu},  // 1.5 -> 0.905148268
    {Math::TanH, 0x40000000u, 0x3F76CA83u},  // 2 -> 0.964027584
    {Math::TanH, 0x40400000u, 0x3F7EBBE9u},  // 3 -> 0.995054781
    {Math::TanH, 0x40A00000u, 0x3F7FFA0Du},  // 5 -> 0.999909222
    {Math::TanH, 0x41000000u, 0x3F7FFFFCu},  // 8 -> 0.999999762
    {Math::TanH, 0x41100000u, 0x3F7FFFFFu},  // 9 -> 0.99999994
    {Math::TanH, 0x411028F6u, 0x3F7FFFFFu},  // 9.01000023 -> 0.99999994
    {Math::TanH, 0x41102D0Eu, 0x3F800000u},  // 9.01099968 -> 1
    {Math::TanH, 0x41102D77u, 0x3F800000u},  // 9.01109982 -> 1
    {Math::TanH, 0x411051ECu, 0x3F800000u},  // 9.02000046 -> 1
    {Math::TanH, 0xBE99999Au, 0xBE9526EEu},  // -0.300000012 -> -0.291312635
    {Math::TanH, 0xC0200000u, 0xBF7C92C1u},  // -2.5 -> -0.986614287
    {Math::TanH, 0x41184E10u, 0x3F800000u},  // 9.51905823 -> 1
    {Math::TanH, 0x4104844Au, 0x3F7FFFFEu},  // 8.28229713 -> 0.999999881
    {Math::TanH, 0xC104C503u, 0xBF7FFFFEu},  // -8.29809856 -> -0.999999881
    {Math::TanH, 0xBECC09E6u, 0xBEC1E1D0u},  // -0.398513019 -> -0.378675938
    {Math::TanH, 0xC088B2E5u, 0xBF7FE67Au},  // -4.27183771 -> -0.999610543
    {Math::TanH, 0x40FF359Bu, 0x3F7FFFFCu},  // 7.97529364 -> 0.999999762
    {Math::TanH, 0xC0BE09ABu, 0xBF7FFF17u},  // -5.93868017 -> -0.999986112
    {Math::TanH, 0x40F8E96Cu, 0x3F7FFFFAu},  // 7.77849388 -> 0.999999642
    {Math::TanH, 0xBD218A73u, 0xBD217506u},  // -0.0394386761 -> -0.0394182429
    {Math::TanH, 0x40592BC7u, 0x3F7F6C36u},  // 3.39329696 -> 0.997744918
    {Math::TanH, 0x409D11F0u, 0x3F7FF8DBu},  // 4.90843964 -> 0.999890983
    {Math::TanH, 0x40EFA471u, 0x3F7FFFF6u},  // 7.48882341 -> 0.999999404
    {Math::TanH, 0xC10B0A37u, 0xBF7FFFFFu},  // -8.68999386 -> -0.99999994
    {Math::TanH, 0x3F3BF858u, 0x3F202B7Cu},  // 0.734258175 -> 0.625663519
    {Math::TanH, 0xC0FF43C9u, 0xBF7FFFFCu},  // -7.97702456 -> -0.999999762
    {Math::TanH, 0x3F398720u, 0x3F1EACBDu},  // 0.724718094 -> 0.619823277
    {Math::TanH, 0x3D288B5Cu, 0x3D287306u},  // 0.0411485285 -> 0.0411253199
    {Math::TanH, 0xBF87C01Du, 0xBF492F11u},  // -1.06055033 -> -0.785874426
    {Math::TanH, 0xC0BB0DB0u, 0xBF7FFEE7u},  // -5.84542084 -> -0.999983251
    {Math::TanH, 0x3E354352u, 0x3E3364A6u},  // 0.177014619 -> 0.175188631
    {Math::TanH, 0x4058AF0Bu, 0x3F7F69F2u},  // 3.38568377 -> 0.997710347
    {Math::TanH, 0x3EB4EB16u, 0x3EADBF16u},  // 0.353356063 -> 0.339348495
    {Math::TanH, 0xC07E4B63u, 0xBF7FD1A4u},  // -3.97335124 -> -0.999292612
    {Math::TanH, 0xC026D9F7u, 0xBF7D3AEBu},  // -2.60705352 -> -0.989180267
    {Math::TanH, 0x408A3B8Eu, 0x3F7FE8CFu},  // 4.31976986 -> 0.999646127
    {Math::TanH, 0xBF413334u, 0xBF234FD9u},  // -0.754687548 -> -0.637937129
    // edges of the range and of the quick evaluation
    {Math::TanH, 0x41102CB3u, 0x3F7FFFFFu},  // 9.0109129 -> 0.99999994
    {Math::TanH, 0x41102CB4u, 0x3F800000u},  // 9.01091385 -> 1
    {Math::TanH, 0xC1102CB3u, 0xBF7FFFFFu},  // -9.0109129 -> -0.99999994
    {Math::TanH, 0xC1102CB4u, 0xBF800000u},  // -9.01091385 -> -1
    {Math::TanH, 0x1FBFFFFFu, 0x00000000u},  // 8.13151565e-20 -> 0
    {Math::TanH, 0x20000000u, 0x20000000u},  // 1.08420217e-19 -> 1.08420217e-19
    {Math::TanH, 0x9F3FFFFFu, 0x00000000u},  // -4.06575782e-20 -> 0
    {Math::TanH, 0xA0000000u, 0xA0000000u},  // -1.08420217e-19 -> -1.08420217e-19
    {Math::TanH, 0x337FFFFFu, 0x337FFFFFu},  // 5.96046412e-08 -> 5.96046412e-08
    {Math::TanH, 0x33800000u, 0x33800000u},  // 5.96046448e-08 -> 5.96046448e-08
    {Math::TanH, 0x41180000u, 0x3F800000u},  // 9.5 -> 1
    {Math::TanH, 0x41180001u, 0x3F800000u},  // 9.50000095 -> 1
    {Math::TanH, 0x80000000u, 0x00000000u},  // -0 -> 0
    // results closest to a midpoint between two floats
    {Math::TanH, 0x3AC37DE2u, 0x3AC37DD9u},  // 0.00149148353 -> 0.00149148249
    {Math::TanH, 0xBEEE0566u, 0xBEDE3CBEu},  // -0.464884937 -> -0.434057176
    {Math::TanH, 0x3CD41B91u, 0x3CD40F70u},  // 0.0258920509 -> 0.0258862674
    {Math::TanH, 0x40ACB4D0u, 0x3F7FFD50u},  // 5.39707184 -> 0.999958992
    {Math::TanH, 0x40C5E8CAu, 0x3F7FFF71u},  // 6.18466663 -> 0.999991477
    {Math::TanH, 0xBD7C3055u, 0xBD7BDEE1u},  // -0.0615695305 -> -0.0614918508

// ArTanH
    {Math::ArTanH, 0x0DA24260u, 0x00000000u},  // 1e-30 -> 0
    {Math::ArTanH, 0x322BCC77u, 0x322BCC77u},  // 9.99999994e-09 -> 9.99999994e-09
    {Math::ArTanH, 0x3727C5ACu, 0x3727C5ACu},  // 9.99999975e-06 -> 9.99999975e-06
    {Math::ArTanH, 0x3A83126Fu, 0x3A831272u},  // 0.00100000005 -> 0.0010000004
    {Math::ArTanH, 0x3DCCCCCDu, 0x3DCD7C9Fu},  // 0.100000001 -> 0.100335352
    {Math::ArTanH, 0x3E800000u, 0x3E82C578u},  // 0.25 -> 0.255412817
    {Math::ArTanH, 0x3F000000u, 0x3F0C9F54u},  // 0.5 -> 0.549306154
    {Math::ArTanH, 0x3F400000u, 0x3F791395u},  // 0.75 -> 0.972955048
    {Math::ArTanH, 0x3F666666u, 0x3FBC71AFu},  // 0.899999976 -> 1.47221935
    {Math::ArTanH, 0x3F7D70A4u, 0x402962C3u},  // 0.99000001 -> 2.64665294
    {Math::ArTanH, 0x3F7FBE77u, 0x4073369Au},  // 0.999000013 -> 3.80020761
    {Math::ArTanH, 0x3F7FF972u, 0x409E73CDu},  // 0.999899983 -> 4.95163584
    {Math::ArTanH, 0x3F7FFFFFu, 0x410AA123u},  // 0.99999994 -> 8.66434002
    {Math::ArTanH, 0x3F7FFFFEu, 0x41051592u},  // 0.999999881 -> 8.31776619
    {Math::ArTanH, 0xBF000000u, 0xBF0C9F54u},  // -0.5 -> -0.549306154
    {Math::ArTanH, 0xBF7FBE77u, 0xC073369Au},  // -0.999000013 -> -3.80020761
    {Math::ArTanH, 0xBF7FFFFFu, 0xC10AA123u},  // -0.99999994 -> -8.66434002
    {Math::ArTanH, 0xBA83126Fu, 0xBA831272u},  // -0.00100000005 -> -0.0010000004
    {Math::ArTanH, 0x3E4CCCCDu, 0x3E4F9920u},  // 0.200000003 -> 0.202732563
    {Math::ArTanH, 0x3F19999Au, 0x3F317219u},  // 0.600000024 -> 0.693147242
    {Math::ArTanH, 0x3E99999Au, 0x3E9E795Bu},  // 0.300000012 -> 0.309519619
    {Math::ArTanH, 0xBF4CCCCDu, 0xBF8C9F54u},  // -0.800000012 -> -1.09861231
    {Math::ArTanH, 0x3F6329EFu, 0x3FB465FBu},  // 0.887358606 -> 1.4093622
    {Math::ArTanH, 0xBF05B42Bu, 0xBF14582Cu},  // -0.522280395 -> -0.579470396
    {Math::ArTanH, 0xBF06221Du, 0xBF14EF8Au},  // -0.523958027 -> -0.581780076
    {Math::ArTanH, 0x3EB21EB2u, 0x3EB9E09Au},  // 0.347890437 -> 0.363041699
    {Math::ArTanH, 0x3AD41BDDu, 0x3AD41BE9u},  // 0.00161826203 -> 0.00161826343
    {Math::ArTanH, 0xBE965539u, 0xBE9AE42Cu},  // -0.293618947 -> -0.302522063
    {Math::ArTanH, 0x3F0789D7u, 0x3F16E161u},  // 0.529447019 -> 0.589376509
    {Math::ArTanH, 0x3E8BBE92u, 0x3E8F60DEu},  // 0.272938311 -> 0.280035913
    {Math::ArTanH, 0xBF4A3F68u, 0xBF89274Au},  // -0.790030003 -> -1.07151151
    {Math::ArTanH, 0x3F4980E2u, 0x3F882B5Eu},  // 0.787122846 -> 1.06382346
    {Math::ArTanH, 0x3EC27919u, 0x3ECCBA9Au},  // 0.379830152 -> 0.399861157
    {Math::ArTanH, 0x3F789531u, 0x400709A5u},  // 0.97102648 -> 2.10996366
    {Math::ArTanH, 0x3F479657u, 0x3F85B06Au},  // 0.779637754 -> 1.04444623
    {Math::ArTanH, 0x3F62F71Bu, 0x3FB3EED2u},  // 0.88658303 -> 1.40572572
    {Math::ArTanH, 0xBF107CF9u, 0xBF23A7A5u},  // -0.564406931 -> -0.639276803
    {Math::ArTanH, 0x3F51DE3Au, 0x3F93FE51u},  // 0.819797158 -> 1.15619862
    {Math::ArTanH, 0x3D7C1692u, 0x3D7C683Du},  // 0.0615449622 -> 0.0616228469
    {Math::ArTanH, 0x3D8779E0u, 0x3D87AC99u},  // 0.0661504269 -> 0.0662471727
    {Math::ArTanH, 0xBF305C7Au, 0xBF588B9Cu},  // -0.68891108 -> -0.84588027
    {Math::ArTanH, 0xBDE351F4u, 0xBDE442B9u},  // -0.110996157 -> -0.111455388
    {Math::ArTanH, 0xBD4C9F10u, 0xBD4CCAB4u},  // -0.0499563813 -> -0.0499980003
    {Math::ArTanH, 0xBDA2BDF2u, 0xBDA315F8u},  // -0.0794638544 -> -0.0796317458
    {Math::ArTanH, 0xBE0D97D9u, 0xBE0E818Du},  // -0.138274565 -> -0.139166072
    {Math::ArTanH, 0x3E42323Fu, 0x3E449371u},  // 0.189644799 -> 0.191968694
    {Math::ArTanH, 0xBDDC7793u, 0xBDDD531Fu},  // -0.107649945 -> -0.108068697
    {Math::ArTanH, 0xBEBE4B9Du, 0xBEC7DD48u},  // -0.371670634 -> -0.390360117
    // edges of the range and of the quick evaluation
    {Math::ArTanH, 0x1F000000u, 0x00000000u},  // 2.71050543e-20 -> 0
    {Math::ArTanH, 0x1F800000u, 0x1F800000u},  // 5.42101086e-20 -> 5.42101086e-20
    {Math::ArTanH, 0x317FFFFFu, 0x317FFFFFu},  // 3.72529008e-09 -> 3.72529008e-09
    {Math::ArTanH, 0x31800000u, 0x31800000u},  // 3.7252903e-09 -> 3.7252903e-09
    {Math::ArTanH, 0x3F800000u, 0x7F800000u},  // 1 -> inf
    {Math::ArTanH, 0xBF800000u, 0xFF800000u},  // -1 -> -inf
    {Math::ArTanH, 0x80000000u, 0x00000000u},  // -0 -> 0
    // results closest to a midpoint between two floats
    {Math::ArTanH, 0xBA71E7A1u, 0xBA71E7A6u},  // -0.000922793581 -> -0.000922793872
    {Math::ArTanH, 0x39B89BA2u, 0x39B89BA3u},  // 0.000352111703 -> 0.000352111732
    {Math::ArTanH, 0x3AD637EBu, 0x3AD637F7u},  // 0.00163435692 -> 0.00163435831
    {Math::ArTanH, 0x3DDC2ECEu, 0x3DDD0980u},  // 0.107511148 -> 0.107928276
    {Math::ArTanH, 0x3DCD9576u, 0x3DCE4751u},  // 0.10038273 -> 0.100721963
    {Math::ArTanH, 0x3B06F2F9u, 0x3B06F305u},  // 0.00205916003 -> 0.00205916283
};

} // namespace math_table
