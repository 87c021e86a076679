// Matrix3, Matrix4 and Transform3: storage layout, products, inverses and scales against
// values worked out by hand (exact fractions for the inverses).

#include "Near.h"

using namespace vmtest;

namespace {

// Lets the tests write matrices as they look on paper. The constructor takes columns, so the rows
// go in as columns and the transpose turns them back. Every fixture built here therefore relies on
// transpose being correct.
Matrix3 fromRows(const Vector3& r0, const Vector3& r1, const Vector3& r2)
{
    return transpose(Matrix3(r0, r1, r2));
}
// Four-row counterpart, with the same dependence on transpose.
Matrix4 fromRows(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3)
{
    return transpose(Matrix4(r0, r1, r2, r3));
}

} // namespace

// Checks that element access, rows and columns address the same storage, with the column index
// first.
TEST(Matrix, StorageIsByColumns)
{
    Matrix4 m = Matrix4::translation(Vector3(1, 2, 3));
    // Column 3, row 0 holds the x translation. With the indices swapped this would read the bottom
    // row and find 0.
    EXPECT_FLOAT_EQ(m.getElem(3, 0), 1.0f);
    EXPECT_FLOAT_EQ(m.getElem(3, 2), 3.0f);
    EXPECT_TRUE(Near(m.getCol3(), Vector4(1, 2, 3, 1)));
    // The trailing 1 is the x translation, not a homogeneous w.
    EXPECT_TRUE(Near(m.getRow(0), Vector4(1, 0, 0, 1)));
    EXPECT_TRUE(Near(m[3], m.getCol(3)));
    EXPECT_TRUE(Near(m.getTranslation(), Vector3(1, 2, 3)));

    // Written as column 1, row 2, and read back by taking the column first and then its component.
    m.setElem(1, 2, 9.0f);
    EXPECT_FLOAT_EQ(m[1][2], 9.0f);
    // A row crosses all four columns, so column 0 keeps its (1, 0, 0) and gets 5 as its last
    // component.
    m.setRow(3, Vector4(5, 6, 7, 8));
    EXPECT_TRUE(Near(m.getCol0(), Vector4(1, 0, 0, 5)));
    // m[2] has to return a reference to the stored column for this assignment to show up in
    // getElem.
    m[2] = Vector4(0, 0, 4, 0);
    EXPECT_FLOAT_EQ(m.getElem(2, 2), 4.0f);
    // The setters are chained, so the first must return the matrix itself.
    m.setUpper3x3(Matrix3::identity()).setTranslation(Vector3(0.0f));
    EXPECT_TRUE(Near(m.getUpper3x3(), Matrix3::identity()));

    Matrix3 r = fromRows(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 10));
    EXPECT_TRUE(Near(r.getCol1(), Vector3(2, 5, 8)));
    EXPECT_TRUE(Near(r.getRow(2), Vector3(7, 8, 10)));
    // Column 0, row 1 is 4; reading it as row 0, column 1 would give 2.
    EXPECT_FLOAT_EQ(r.getElem(0, 1), 4.0f);

    // A Transform3 row has four entries: three from the upper matrix and one from the translation,
    // here 3 on the diagonal and 6 at the end.
    Transform3 t(Matrix3::scale(Vector3(2, 3, 4)), Vector3(5, 6, 7));
    EXPECT_TRUE(Near(t.getRow(1), Vector4(0, 3, 0, 6)));
    EXPECT_FLOAT_EQ(t.getElem(3, 2), 7.0f);
}

TEST(Matrix, ProductsMatchHandValues)
{
    Matrix3 a = fromRows(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 10));
    // Swaps and scales axes unevenly, so a * b and b * a differ and a reversed multiplication is
    // noticed.
    Matrix3 b = fromRows(Vector3(0, 1, 0), Vector3(2, 0, 0), Vector3(0, 0, -1));
    // Each result is a row sum: 1+2+3, 4+5+6 and 7+8+10.
    EXPECT_TRUE(Near(a * Vector3(1, 1, 1), Vector3(6, 15, 25)));
    // First row: (2*2, 1*1, 3*-1) = (4, 1, -3).
    EXPECT_TRUE(Near(a * b, fromRows(Vector3(4, 1, -3), Vector3(10, 4, -6), Vector3(16, 7, -10))));
    EXPECT_TRUE(Near(b * a, fromRows(Vector3(4, 5, 6), Vector3(2, 4, 6), Vector3(-7, -8, -10))));
    EXPECT_TRUE(Near(a + b - a, b));
    EXPECT_TRUE(Near(-a * 2.0f, a * -2.0f));
    // The first vector selects the row: row 1 is 2 * (4, 5, 6) = (8, 10, 12).
    EXPECT_TRUE(Near(outer(Vector3(1, 2, 3), Vector3(4, 5, 6)),
                     fromRows(Vector3(4, 5, 6), Vector3(8, 10, 12), Vector3(12, 15, 18))));
    // Both sides should be (-3, 6, -3).
    EXPECT_TRUE(Near(crossMatrix(Vector3(1, 2, 3)) * Vector3(4, 5, 6), cross(Vector3(1, 2, 3), Vector3(4, 5, 6))));
    EXPECT_TRUE(Near(mulPerElem(a, b), fromRows(Vector3(0, 2, 0), Vector3(8, 0, 0), Vector3(0, 0, -10))));
    EXPECT_TRUE(Near(absPerElem(-a), a));

    // Points are translated, vectors are not.
    Matrix4 m(Matrix3::rotationZ(kPi / 2), Vector3(10, 20, 30));
    // The quarter turn takes x to y, then the translation is added: (0, 1, 0) + (10, 20, 30).
    EXPECT_TRUE(Near(m * Point3(1, 0, 0), Vector4(10, 21, 30, 1)));
    EXPECT_TRUE(Near(m * Vector3(1, 0, 0), Vector4(0, 1, 0, 0)));
    // w = 2 applies the translation twice: (0, 1, 0) + 2 * (10, 20, 30) = (20, 41, 60).
    EXPECT_TRUE(Near(m * Vector4(1, 0, 0, 2), Vector4(20, 41, 60, 2)));
    Transform3 t(Matrix3::rotationZ(kPi / 2), Vector3(10, 20, 30));
    EXPECT_TRUE(Near(t * Point3(1, 0, 0), Point3(10, 21, 30)));
    EXPECT_TRUE(Near(t * Vector3(1, 0, 0), Vector3(0, 1, 0)));
    // The right factor acts first: (1, 2, 3) is doubled to (2, 4, 6), then shifted to (3, 5, 7).
    // The other order would give (4, 6, 8).
    Transform3 u = Transform3::translation(Vector3(1, 1, 1)) * Transform3::scale(Vector3(2, 2, 2));
    EXPECT_TRUE(Near(u * Point3(1, 2, 3), Point3(3, 5, 7)));
    // Composing as transforms must match composing as full 4x4 matrices, also when the two types
    // are mixed as below.
    EXPECT_TRUE(Near(Matrix4(t) * Matrix4(u), Matrix4(t * u)));
    EXPECT_TRUE(Near(Matrix4(t) * u, Matrix4(t * u)));
}

TEST(Matrix, DeterminantsMatchHandValues)
{
    // 1*(50-48) - 2*(40-42) + 3*(32-35) = 2 + 4 - 9 = -3.
    EXPECT_NEAR(determinant(fromRows(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 10))), -3.0f, 1e-5f);
    EXPECT_NEAR(determinant(Matrix3::scale(Vector3(2, 3, -4))), -24.0f, 1e-5f);
    Matrix4 a = fromRows(Vector4(2, 0, 1, 3), Vector4(1, 3, 0, 2), Vector4(0, 1, 4, 1), Vector4(1, 2, 1, 5));
    // Along the first row: 2*43 + 0 + 1*4 + 3*(-5) = 75. The transpose must give the same value.
    EXPECT_NEAR(determinant(a), 75.0f, 1e-4f);
    EXPECT_NEAR(determinant(transpose(a)), 75.0f, 1e-4f);
    // Swapping two columns of the identity flips the sign; a cycle of three does not.
    EXPECT_NEAR(determinant(Matrix4(Vector4::yAxis(), Vector4::xAxis(), Vector4::zAxis(), Vector4::wAxis())), -1.0f, 1e-6f);
    EXPECT_NEAR(determinant(Matrix4(Vector4::zAxis(), Vector4::xAxis(), Vector4::yAxis(), Vector4::wAxis())), 1.0f, 1e-6f);
    // Determinants multiply: the scale contributes 2*3*4 = 24, the rotation and the translation 1
    // each.
    EXPECT_NEAR(determinant(Matrix4::scale(Vector3(2, 3, 4)) * Matrix4::rotationX(0.7f) *
                            Matrix4::translation(Vector3(5, 6, 7))), 24.0f, 1e-4f);
    // The expected zero shows that the scalar constructor does not build an identity, whose
    // determinant would be 1.
    EXPECT_FLOAT_EQ(determinant(Matrix4(1.0f)), 0.0f);
}

TEST(Matrix, InversesMatchHandValuesAndUndoTheMatrix)
{
    Matrix3 a3 = fromRows(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 10));
    // Cofactors divided by the determinant -3; the top left entry is (5*10 - 6*8) / -3 = -2/3.
    Matrix3 a3Inv = fromRows(Vector3(-2.0f / 3, -4.0f / 3, 1), Vector3(-2.0f / 3, 11.0f / 3, -2), Vector3(1, -2, 1));
    EXPECT_TRUE(Near(inverse(a3), a3Inv));

    Matrix4 a4 = fromRows(Vector4(2, 0, 1, 3), Vector4(1, 3, 0, 2), Vector4(0, 1, 4, 1), Vector4(1, 2, 1, 5));
    // The determinant is 75 and the top left cofactor is 43, hence 43/75; the other fractions are
    // reduced.
    Matrix4 a4Inv = fromRows(Vector4(43.0f / 75, 8.0f / 25, -2.0f / 75, -7.0f / 15),
                             Vector4(-11.0f / 75, 9.0f / 25, 4.0f / 75, -1.0f / 15),
                             Vector4(4.0f / 75, -1.0f / 25, 19.0f / 75, -1.0f / 15),
                             Vector4(-1.0f / 15, -1.0f / 5, -1.0f / 15, 1.0f / 3));
    EXPECT_TRUE(Near(inverse(a4), a4Inv));

    // The order matters: entries 5 and 6 are picked by index further down as the rigid and the
    // affine example.
    const Matrix4 matrices[] = {
        a4,
        Matrix4::identity(),
        Matrix4::perspective(1.0f, 1.5f, 0.1f, 100.0f),
        Matrix4::frustum(-1, 2, -0.5f, 1, 1, 50),
        Matrix4::orthographic(-4, 4, -3, 3, -1, 20),
        Matrix4(Quat::rotation(1.2f, normalize(Vector3(1, 2, 3))), Vector3(-3, 4, 8)),
        Matrix4::translation(Vector3(1, -2, 3)) * Matrix4::scale(Vector3(0.5f, 2, 4)) * Matrix4::rotationY(2.0f),
    };
    // Multiplying from both sides checks a left and a right inverse. The tolerance is looser
    // because rounding errors add up in the inverse and the product.
    for (const Matrix4& m : matrices) {
        EXPECT_TRUE(Near(inverse(m) * m, Matrix4::identity(), 1e-4f));
        EXPECT_TRUE(Near(m * inverse(m), Matrix4::identity(), 1e-4f));
        Matrix3 u = m.getUpper3x3();
        // An invertible 4x4 matrix can have a singular upper 3x3 block, so the block is inverted
        // only when its determinant is clearly not zero.
        if (std::fabs(determinant(u)) > 1e-3f) {
            EXPECT_TRUE(Near(inverse(u) * u, Matrix3::identity(), 1e-4f));
        }
    }

    // The cheaper inverses agree with the general one where they apply.
    Matrix4 affine = matrices[6];
    // Entry 6 contains a scale, so it is affine but not rigid.
    EXPECT_TRUE(Near(affineInverse(affine), inverse(affine), 1e-4f));
    Matrix4 rigid = matrices[5];
    // Entry 5 is a rotation from a unit quaternion plus a translation, without scale, which is
    // what an inverse by transposing needs.
    EXPECT_TRUE(Near(orthoInverse(rigid), inverse(rigid), 1e-4f));
    // The uneven scale means the transpose of the upper matrix is not its inverse.
    Transform3 t(Matrix3::rotationX(0.5f) * Matrix3::scale(Vector3(1, 2, 3)), Vector3(4, 5, 6));
    EXPECT_TRUE(Near(inverse(t) * t, Transform3::identity(), 1e-5f));
    EXPECT_TRUE(Near(Matrix4(inverse(t)), inverse(Matrix4(t)), 1e-5f));
    Transform3 r(Quat::rotation(2.5f, normalize(Vector3(-1, 1, 2))), Vector3(7, -8, 9));
    EXPECT_TRUE(Near(orthoInverse(r) * r, Transform3::identity(), 1e-5f));
    EXPECT_TRUE(Near(orthoInverse(r) * (r * Point3(1, 2, 3)), Point3(1, 2, 3), 1e-4f));
}

TEST(Matrix, ScalesAppendAndPrependAsProducts)
{
    // Unequal factors reveal mixed-up axes, and the negative one covers mirroring.
    Vector3 s(2, 3, -1);
    Matrix3 m3 = Matrix3::rotation(0.9f, normalize(Vector3(1, 1, 0))) * Matrix3(2.0f);
    // Appending multiplies column by column, prepending row by row, so the two shortcuts cannot
    // stand in for each other.
    EXPECT_TRUE(Near(appendScale(m3, s), m3 * Matrix3::scale(s)));
    EXPECT_TRUE(Near(prependScale(s, m3), Matrix3::scale(s) * m3));

    Matrix4 m4(Quat::rotationX(0.3f), Vector3(1, 2, 3));
    // A bottom row other than (0, 0, 0, 1) shows how each scale treats it: appending turns it into
    // (1, 0.75, -1, 2), prepending leaves it alone.
    m4.setRow(3, Vector4(0.5f, 0.25f, 1, 2));
    EXPECT_TRUE(Near(appendScale(m4, s), m4 * Matrix4::scale(s)));
    EXPECT_TRUE(Near(prependScale(s, m4), Matrix4::scale(s) * m4));

    Transform3 t(Quat::rotationY(1.1f), Vector3(4, 5, 6));
    // Appending keeps the translation (4, 5, 6); prepending scales it to (8, 15, -6).
    EXPECT_TRUE(Near(appendScale(t, s), t * Transform3::scale(s)));
    EXPECT_TRUE(Near(prependScale(s, t), Transform3::scale(s) * t));
    EXPECT_TRUE(Near(Matrix4::scale(s) * Point3(1, 1, 1), Vector4(2, 3, -1, 1)));
    // Column 3 is the first vector times the second one's w: 2 * (1, 2, 0, 1).
    EXPECT_TRUE(Near(outer(Vector4(1, 2, 0, 1), Vector4(0, 1, 0, 2)).getCol3(), Vector4(2, 4, 0, 2)));
    EXPECT_TRUE(Near(select(m4, Matrix4::identity(), true), Matrix4::identity()));
    EXPECT_TRUE(Near(mulPerElem(Matrix4(2.0f), Matrix4::identity()), Matrix4::identity() * 2.0f));
}
