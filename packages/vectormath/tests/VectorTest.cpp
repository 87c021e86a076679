// Vector3, Point3 and Vector4 against hand-computed values.

#include "Near.h"

using namespace vmtest;

TEST(Vector, GeometricFunctionsMatchHandValues)
{
    // The first three rows walk the axes in cyclic order and so fix the sign convention x cross y
    // = z. The last row has parallel operands, whose cross product must vanish while the dot
    // product keeps its sign.
    struct Case { Vector3 a, b; float dot; Vector3 cross; };
    const Case cases[] = {
        {Vector3::xAxis(), Vector3::yAxis(), 0.0f, Vector3::zAxis()},
        {Vector3::yAxis(), Vector3::zAxis(), 0.0f, Vector3::xAxis()},
        {Vector3::zAxis(), Vector3::xAxis(), 0.0f, Vector3::yAxis()},
        {Vector3(1, 2, 3), Vector3(4, 5, 6), 32.0f, Vector3(-3, 6, -3)},
        {Vector3(2, 0, 0), Vector3(-3, 0, 0), -6.0f, Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(dot(c.a, c.b), c.dot);
        EXPECT_TRUE(Near(cross(c.a, c.b), c.cross));
        // Swapping the operands must negate the result: (4, 5, 6) cross (1, 2, 3) is (3, -6, 3).
        EXPECT_TRUE(Near(cross(c.b, c.a), -c.cross));
    }
    // 9 + 16 + 144 = 169 = 13 * 13, so the length comes out whole.
    Vector3 v(3, 4, 12);
    EXPECT_FLOAT_EQ(lengthSqr(v), 169.0f);
    EXPECT_FLOAT_EQ(length(v), 13.0f);
    EXPECT_TRUE(Near(normalize(v), Vector3(3.0f / 13, 4.0f / 13, 12.0f / 13)));
    EXPECT_TRUE(Near(lerp(0.25f, Vector3(0, 0, 0), Vector3(4, 8, -4)), Vector3(1, 2, -1)));
    // Halfway along the quarter circle both components are sqrt(0.5). A plain lerp would give
    // (0.5, 0.5, 0), so this case tells the two apart.
    float h = std::sqrt(0.5f);
    EXPECT_TRUE(Near(slerp(0.5f, Vector3::xAxis(), Vector3::yAxis()), Vector3(h, h, 0)));
    EXPECT_TRUE(Near(slerp(0.0f, Vector3::xAxis(), Vector3::yAxis()), Vector3::xAxis()));
    EXPECT_TRUE(Near(slerp(1.0f, Vector3::xAxis(), Vector3::yAxis()), Vector3::yAxis()));
}

TEST(Vector, PerElementFunctionsMatchHandValues)
{
    Vector3 a(1, -2, 3), b(4, 5, -6);
    EXPECT_TRUE(Near(mulPerElem(a, b), Vector3(4, -10, -18)));
    EXPECT_TRUE(Near(divPerElem(b, a), Vector3(4, -2.5f, -2)));
    EXPECT_TRUE(Near(absPerElem(a), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(minPerElem(a, b), Vector3(1, -2, -6)));
    EXPECT_TRUE(Near(maxPerElem(a, b), Vector3(4, 5, 3)));
    // The first argument gives the magnitudes and the second the signs: (4, 5, -6) with the signs
    // of (1, -2, 3) is (4, -5, 6).
    EXPECT_TRUE(Near(copySignPerElem(b, a), Vector3(4, -5, 6)));
    EXPECT_FLOAT_EQ(minElem(a), -2.0f);
    EXPECT_FLOAT_EQ(maxElem(b), 5.0f);
    EXPECT_FLOAT_EQ(sum(b), 3.0f);
    // The flag picks the second argument when true, the first when false.
    EXPECT_TRUE(Near(select(a, b, false), a));
    EXPECT_TRUE(Near(select(a, b, true), b));

    Vector4 c(1, -2, 3, -4), d(2, 2, -1, 8);
    EXPECT_TRUE(Near(mulPerElem(c, d), Vector4(2, -4, -3, -32)));
    EXPECT_TRUE(Near(divPerElem(d, c), Vector4(2, -1, -1.0f / 3, -2)));
    EXPECT_TRUE(Near(minPerElem(c, d), Vector4(1, -2, -1, -4)));
    EXPECT_TRUE(Near(maxPerElem(c, d), Vector4(2, 2, 3, 8)));
    EXPECT_TRUE(Near(absPerElem(c), Vector4(1, 2, 3, 4)));
    EXPECT_FLOAT_EQ(minElem(c), -4.0f);
    EXPECT_FLOAT_EQ(maxElem(c), 3.0f);
    EXPECT_FLOAT_EQ(sum(d), 11.0f);
    EXPECT_FLOAT_EQ(dot(c, d), 2 - 4 - 3 - 32);
    EXPECT_FLOAT_EQ(length(Vector4(1, 1, 1, 1)), 2.0f);
    // With only w set, this fails if w is left out of the length or loses its sign.
    EXPECT_TRUE(Near(normalize(Vector4(0, 0, 0, -3)), Vector4(0, 0, 0, -1)));
}

TEST(Vector, PointsAndVectorsKeepTheirMeaning)
{
    // The points differ by (3, 4, 12), which makes their distance 13 and its square 169.
    Point3 p(1, 2, 3), q(4, 6, 15);
    EXPECT_TRUE(Near(q - p, Vector3(3, 4, 12)));
    EXPECT_TRUE(Near(p + Vector3(1, 1, 1), Point3(2, 3, 4)));
    EXPECT_TRUE(Near(Vector3(1, 1, 1) + p, Point3(2, 3, 4)));
    EXPECT_TRUE(Near(p - Vector3(1, 1, 1), Point3(0, 1, 2)));
    EXPECT_FLOAT_EQ(dist(p, q), 13.0f);
    EXPECT_FLOAT_EQ(distSqr(p, q), 169.0f);
    EXPECT_FLOAT_EQ(distFromOrigin(Point3(0, 3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(distSqrFromOrigin(Point3(0, 3, 4)), 25.0f);
    EXPECT_FLOAT_EQ(projection(q, Vector3::zAxis()), 15.0f);
    EXPECT_TRUE(Near(lerp(0.5f, p, q), Point3(2.5f, 4, 9)));
    EXPECT_TRUE(Near(scale(p, 2.0f), Point3(2, 4, 6)));
    EXPECT_TRUE(Near(minPerElem(p, Point3(0, 5, 3)), Point3(0, 2, 3)));

    // Homogeneous form: points carry w = 1, directions w = 0.
    EXPECT_TRUE(Near(Vector4(p), Vector4(1, 2, 3, 1)));
    EXPECT_TRUE(Near(Vector4(Vector3(p)), Vector4(1, 2, 3, 0)));
    // The w of 9 must neither show up in the xyz part nor scale it.
    EXPECT_TRUE(Near(Vector4(Vector3(5, 6, 7), 9).getXYZ(), Vector3(5, 6, 7)));
}

TEST(Vector, AccessorsAndOperatorsAddressTheRightElement)
{
    Vector3 v;
    // Named setter, subscript and setElem all write the same storage: y goes from 2 to 5 and z
    // from 3 to 7.
    v.setX(1).setY(2).setZ(3);
    v[1] = 5;
    v.setElem(2, 7);
    EXPECT_TRUE(Near(v, Vector3(1, 5, 7)));
    EXPECT_FLOAT_EQ(v.getElem(1), v.getY());

    Vector4 w(v, 2);
    w.setW(4).setElem(0, -1);
    EXPECT_TRUE(Near(w, Vector4(-1, 5, 7, 4)));
    // Replacing xyz must leave the w of 4 set above.
    w.setXYZ(Vector3(0, 0, 1));
    EXPECT_TRUE(Near(w, Vector4(0, 0, 1, 4)));

    // The steps run (1, 2, 3), (2, 3, 4), (4, 6, 8), (4, 4, 8), (2, 2, 4).
    Vector3 a(1, 2, 3);
    a += Vector3(1, 1, 1);
    a *= 2.0f;
    a -= Vector3(0, 2, 0);
    a /= 2.0f;
    EXPECT_TRUE(Near(a, Vector3(2, 2, 4)));
    EXPECT_TRUE(Near(2.0f * a, a * 2.0f));
    // The one-argument constructor fills all four elements, so 1 is added to w as well: 4 * 0.5 +
    // 1 = 3.
    EXPECT_TRUE(Near(Vector4(1, 2, 3, 4) * 0.5f + Vector4(1), Vector4(1.5f, 2, 2.5f, 3)));
}
