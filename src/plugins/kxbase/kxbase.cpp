// The plug-in's entry: the factories of its node classes and their registration, in the order that
// gives the classes their ids. Class names and categories are what project files and menus use.

#include "src/plugins/kxbase/ArithmeticNodes.h"
#include "src/plugins/kxbase/BiasGainNodes.h"
#include "src/plugins/kxbase/ConditionalNodes.h"
#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/ConversionNodes.h"
#include "src/plugins/kxbase/ElementaryNodes.h"
#include "src/plugins/kxbase/FunctionToDisplacementShader.h"
#include "src/plugins/kxbase/GetNodes.h"
#include "src/plugins/kxbase/MixNodes.h"
#include "src/plugins/kxbase/NoiseNodes.h"
#include "src/plugins/kxbase/TrigNodes.h"
#include "src/plugins/kxbase/UnaryNodes.h"
#include "src/plugins/kxbase/VectorNodes.h"

#include "src/plugins/kxPluginRegistration.h"

// Each node class gets its factories once, even FunctionToDisplacementShader, which fills two rows
// of kRows. They come ahead of the table because its rows refer to the classes' create and destroy
// functions. The order of these lines does not affect the ids: the noise classes follow
// ModuloScalar here, while their rows come after the conversions. The capitalised form takes a
// second name, which equals the class name except for DegreesToRadians and RadiansToDegrees, where
// "Scalar" is added. A class that uses the capitalised form here uses the capitalised row form
// below as well, so change both together.
KX_FACTORIES(FunctionToDisplacementShader)
KX_FACTORIES(ConstantColour)
KX_FACTORIES(ConstantScalar)
KX_FACTORIES(ConstantVector)
KX_FACTORIES(GetAltitude)
KX_FACTORIES(GetAltitudeInTexture)
KX_FACTORIES(GetDiffuseColour)
KX_FACTORIES(GetEmittedColour)
KX_FACTORIES(GetSpecularColour)
KX_FACTORIES(GetFinalAlpha)
KX_FACTORIES(GetFinalColour)
KX_FACTORIES(GetFinalOpacity)
KX_FACTORIES(GetFrameNumber)
KX_FACTORIES(GetCameraPosition)
KX_FACTORIES(GetRayOrigin)
KX_FACTORIES(GetNormalVector)
KX_FACTORIES(GetNormalInGeometry)
KX_FACTORIES(GetNormalInTexture)
KX_FACTORIES(GetPositionVector)
KX_FACTORIES(GetPositionInGeometry)
KX_FACTORIES(GetPositionInTexture)
KX_FACTORIES(AddColour)
KX_FACTORIES(AddScalar)
KX_FACTORIES(AddVector)
KX_FACTORIES(SubtractColour)
KX_FACTORIES(SubtractScalar)
KX_FACTORIES(SubtractVector)
KX_FACTORIES(DifferenceColour)
KX_FACTORIES(DifferenceScalar)
KX_FACTORIES(MixColour)
KX_FACTORIES(MixScalar)
KX_FACTORIES(MixVector)
KX_FACTORIES(ComponentMixVector)
KX_FACTORIES(NegateColour)
KX_FACTORIES(NegateScalar)
KX_FACTORIES(NegateVector)
KX_FACTORIES(ComplementColour)
KX_FACTORIES(ComplementScalar)
KX_FACTORIES(InverseScalar)
KX_FACTORIES(InverseVector)
KX_FACTORIES(RotateXVector)
KX_FACTORIES(RotateYVector)
KX_FACTORIES(RotateZVector)
KX_FACTORIES(AbsColour)
KX_FACTORIES(AbsScalar)
KX_FACTORIES(AbsVector)
KX_FACTORIES(Clamp01Colour)
KX_FACTORIES(Clamp0Colour)
KX_FACTORIES(ClampColour)
KX_FACTORIES(Clamp01Scalar)
KX_FACTORIES(Clamp0Scalar)
KX_FACTORIES(ClampScalar)
KX_FACTORIES(CrossProduct)
KX_FACTORIES(DotProduct)
KX_FACTORIES(MultiplyColour)
KX_FACTORIES(MultiplyFloat)
KX_FACTORIES(MultiplyVector)
KX_FACTORIES(DivideColour)
KX_FACTORIES(DivideScalar)
KX_FACTORIES(DivideVector)
KX_CAPITALISED_FACTORIES(ModuloScalar, ModuloScalar)
KX_FACTORIES(Perlin3Scalar)
KX_FACTORIES(Voronoi3CellScalar)
KX_FACTORIES(Voronoi3DiffScalar)
KX_FACTORIES(Voronoi3AVector)
KX_FACTORIES(Voronoi3BVector)
KX_FACTORIES(PowColour)
KX_FACTORIES(PowScalar)
KX_FACTORIES(SquareColour)
KX_FACTORIES(SquareScalar)
KX_FACTORIES(SquareRootColour)
KX_FACTORIES(SquareRootScalar)
KX_FACTORIES(ExpColour)
KX_FACTORIES(ExpScalar)
KX_FACTORIES(LogColour)
KX_FACTORIES(LogScalar)
KX_CAPITALISED_FACTORIES(BiasScalar, BiasScalar)
KX_CAPITALISED_FACTORIES(GainScalar, GainScalar)
KX_FACTORIES(FloorScalar)
KX_FACTORIES(CeilingScalar)
KX_FACTORIES(NearestInteger)
KX_FACTORIES(BuildColour)
KX_FACTORIES(ScalarToColour)
KX_FACTORIES(VectorToColour)
KX_FACTORIES(RedToScalar)
KX_FACTORIES(GreenToScalar)
KX_FACTORIES(BlueToScalar)
KX_FACTORIES(LuminanceScalar)
KX_FACTORIES(XToScalar)
KX_FACTORIES(YToScalar)
KX_FACTORIES(ZToScalar)
KX_FACTORIES(LengthScalar)
KX_FACTORIES(BuildVector)
KX_FACTORIES(ColourToVector)
KX_FACTORIES(ScalarToVector)
KX_CAPITALISED_FACTORIES(DegreesToRadians, DegreesToRadiansScalar)
KX_CAPITALISED_FACTORIES(RadiansToDegrees, RadiansToDegreesScalar)
KX_FACTORIES(ArcCosScalar)
KX_FACTORIES(ArcSinScalar)
KX_FACTORIES(ArcTanScalar)
KX_FACTORIES(CosScalar)
KX_FACTORIES(SinScalar)
KX_FACTORIES(TanScalar)
KX_CAPITALISED_FACTORIES(BooleanNOTScalar, BooleanNOTScalar)
KX_CAPITALISED_FACTORIES(ScalarToBooleanScalar, ScalarToBooleanScalar)
KX_CAPITALISED_FACTORIES(ConditionalBooleanScalar, ConditionalBooleanScalar)
KX_FACTORIES(AdjustSaturationColour)
KX_CAPITALISED_FACTORIES(StepScalar, StepScalar)
KX_CAPITALISED_FACTORIES(SmoothStepScalar, SmoothStepScalar)
KX_CAPITALISED_FACTORIES(HardStepScalar, HardStepScalar)
KX_CAPITALISED_FACTORIES(ConditionalScalar, ConditionalScalar)

namespace
{
// Each row ties a menu category and a registered name to a class. The name is a literal of its own
// and need not follow the class name: MultiplyFloat is "multiply_scalar", GetNormalVector is
// "get_normal" and LuminanceScalar is "luminance_to_scalar". A class can therefore be renamed
// freely, but changing a string would leave saved projects asking for a name that is no longer
// registered. Since ids follow the order of registration, a row inserted or removed in the middle
// shifts the ids of the rows after it; a new class belongs at the end. The category "hidden" keeps
// a name loadable without offering it.
kxPluginRow const kRows[] = {
    // One class under two names; only the first is offered in the menus.
    KX_ROW("shader/displacement", "displacement_shader", FunctionToDisplacementShader),
    KX_ROW("hidden", "function_to_displacement_shader", FunctionToDisplacementShader),
    KX_ROW("function/constant", "constant_colour", ConstantColour),
    KX_ROW("function/constant", "constant_scalar", ConstantScalar),
    KX_ROW("function/constant", "constant_vector", ConstantVector),
    KX_ROW("function/get", "get_altitude", GetAltitude),
    KX_ROW("function/get", "get_altitude_in_texture", GetAltitudeInTexture),
    KX_ROW("function/get", "get_diffuse_colour", GetDiffuseColour),
    KX_ROW("function/get", "get_emitted_colour", GetEmittedColour),
    KX_ROW("function/get", "get_specular_colour", GetSpecularColour),
    KX_ROW("function/get", "get_final_alpha", GetFinalAlpha),
    KX_ROW("function/get", "get_final_colour", GetFinalColour),
    KX_ROW("function/get", "get_final_opacity", GetFinalOpacity),
    KX_ROW("function/get", "get_frame_number", GetFrameNumber),
    KX_ROW("function/get", "get_camera_position", GetCameraPosition),
    KX_ROW("function/get", "get_ray_origin", GetRayOrigin),
    KX_ROW("function/get", "get_normal", GetNormalVector),
    KX_ROW("function/get", "get_normal_in_geometry", GetNormalInGeometry),
    KX_ROW("function/get", "get_normal_in_texture", GetNormalInTexture),
    KX_ROW("function/get", "get_position", GetPositionVector),
    KX_ROW("function/get", "get_position_in_geometry", GetPositionInGeometry),
    KX_ROW("function/get", "get_position_in_texture", GetPositionInTexture),
    KX_ROW("function/add", "add_colour", AddColour),
    KX_ROW("function/add", "add_scalar", AddScalar),
    KX_ROW("function/add", "add_vector", AddVector),
    KX_ROW("function/subtract", "subtract_colour", SubtractColour),
    KX_ROW("function/subtract", "subtract_scalar", SubtractScalar),
    KX_ROW("function/subtract", "subtract_vector", SubtractVector),
    KX_ROW("function/subtract", "difference_colour", DifferenceColour),
    KX_ROW("function/subtract", "difference_scalar", DifferenceScalar),
    KX_ROW("function/mix", "mix_colour", MixColour),
    KX_ROW("function/mix", "mix_scalar", MixScalar),
    KX_ROW("function/mix", "mix_vector", MixVector),
    KX_ROW("function/mix", "component_mix_vector", ComponentMixVector),
    KX_ROW("function/inverse", "negate_colour", NegateColour),
    KX_ROW("function/inverse", "negate_scalar", NegateScalar),
    KX_ROW("function/inverse", "negate_vector", NegateVector),
    KX_ROW("function/inverse", "complement_colour", ComplementColour),
    KX_ROW("function/inverse", "complement_scalar", ComplementScalar),
    KX_ROW("function/inverse", "inverse_scalar", InverseScalar),
    KX_ROW("function/inverse", "inverse_vector", InverseVector),
    KX_ROW("function/rotate", "rotate_x_vector", RotateXVector),
    KX_ROW("function/rotate", "rotate_y_vector", RotateYVector),
    KX_ROW("function/rotate", "rotate_z_vector", RotateZVector),
    KX_ROW("function/clamp", "abs_colour", AbsColour),
    KX_ROW("function/clamp", "abs_scalar", AbsScalar),
    KX_ROW("function/clamp", "abs_vector", AbsVector),
    KX_ROW("function/clamp", "clamp_0_1_colour", Clamp01Colour),
    KX_ROW("function/clamp", "clamp_0_colour", Clamp0Colour),
    KX_ROW("function/clamp", "clamp_colour", ClampColour),
    KX_ROW("function/clamp", "clamp_0_1_scalar", Clamp01Scalar),
    KX_ROW("function/clamp", "clamp_0_scalar", Clamp0Scalar),
    KX_ROW("function/clamp", "clamp_scalar", ClampScalar),
    KX_ROW("function/multiply", "cross_product", CrossProduct),
    KX_ROW("function/multiply", "dot_product", DotProduct),
    KX_ROW("function/multiply", "multiply_colour", MultiplyColour),
    KX_ROW("function/multiply", "multiply_scalar", MultiplyFloat),
    KX_ROW("function/multiply", "multiply_vector", MultiplyVector),
    KX_ROW("function/divide", "divide_colour", DivideColour),
    KX_ROW("function/divide", "divide_scalar", DivideScalar),
    KX_ROW("function/divide", "divide_vector", DivideVector),
    KX_CAPITALISED_ROW("function/divide", "modulo_scalar", ModuloScalar),
    KX_ROW("function/power", "power_colour", PowColour),
    KX_ROW("function/power", "power_scalar", PowScalar),
    KX_ROW("function/power", "square_colour", SquareColour),
    KX_ROW("function/power", "square_scalar", SquareScalar),
    KX_ROW("function/power", "square_root_colour", SquareRootColour),
    KX_ROW("function/power", "square_root_scalar", SquareRootScalar),
    KX_ROW("function/power", "exp_colour", ExpColour),
    KX_ROW("function/power", "exp_scalar", ExpScalar),
    KX_ROW("function/power", "log_colour", LogColour),
    KX_ROW("function/power", "log_scalar", LogScalar),
    KX_CAPITALISED_ROW("function/power", "bias_scalar", BiasScalar),
    KX_CAPITALISED_ROW("function/power", "gain_scalar", GainScalar),
    KX_ROW("function/round", "floor_scalar", FloorScalar),
    KX_ROW("function/round", "ceiling_scalar", CeilingScalar),
    KX_ROW("function/round", "nearest_integer", NearestInteger),
    KX_ROW("function/convert", "build_colour", BuildColour),
    KX_ROW("function/convert", "scalar_to_colour", ScalarToColour),
    KX_ROW("function/convert", "vector_to_colour", VectorToColour),
    KX_ROW("function/convert", "red_to_scalar", RedToScalar),
    KX_ROW("function/convert", "green_to_scalar", GreenToScalar),
    KX_ROW("function/convert", "blue_to_scalar", BlueToScalar),
    KX_ROW("function/convert", "luminance_to_scalar", LuminanceScalar),
    KX_ROW("function/convert", "x_to_scalar", XToScalar),
    KX_ROW("function/convert", "y_to_scalar", YToScalar),
    KX_ROW("function/convert", "z_to_scalar", ZToScalar),
    KX_ROW("function/convert", "length_to_scalar", LengthScalar),
    KX_ROW("function/convert", "build_vector", BuildVector),
    KX_ROW("function/convert", "colour_to_vector", ColourToVector),
    KX_ROW("function/convert", "scalar_to_vector", ScalarToVector),
    KX_CAPITALISED_ROW("function/convert", "degrees_to_radians_scalar", DegreesToRadians),
    KX_CAPITALISED_ROW("function/convert", "radians_to_degrees_scalar", RadiansToDegrees),
    KX_ROW("function/noise", "perlin_3D_scalar", Perlin3Scalar),
    KX_ROW("function/noise", "voronoi_3D_cell_scalar", Voronoi3CellScalar),
    KX_ROW("function/noise", "voronoi_3D_diff_scalar", Voronoi3DiffScalar),
    KX_ROW("function/noise", "voronoi_3D_A_vector", Voronoi3AVector),
    KX_ROW("function/noise", "voronoi_3D_B_vector", Voronoi3BVector),
    KX_ROW("function/trig", "arccos_scalar", ArcCosScalar),
    KX_ROW("function/trig", "arcsin_scalar", ArcSinScalar),
    KX_ROW("function/trig", "arctan_scalar", ArcTanScalar),
    KX_ROW("function/trig", "cos_scalar", CosScalar),
    KX_ROW("function/trig", "sin_scalar", SinScalar),
    KX_ROW("function/trig", "tan_scalar", TanScalar),
    KX_CAPITALISED_ROW("function/boolean", "boolean_NOT_scalar", BooleanNOTScalar),
    KX_CAPITALISED_ROW("function/boolean", "scalar_to_Boolean_scalar", ScalarToBooleanScalar),
    KX_CAPITALISED_ROW("function/boolean", "conditional_Boolean_scalar", ConditionalBooleanScalar),
    KX_ROW("function", "adjust_saturation_colour", AdjustSaturationColour),
    // Read from older projects, no longer offered.
    KX_CAPITALISED_ROW("hidden", "step_scalar", StepScalar),
    KX_CAPITALISED_ROW("function/step", "smooth_step_scalar", SmoothStepScalar),
    KX_CAPITALISED_ROW("function/step", "hard_step_scalar", HardStepScalar),
    KX_CAPITALISED_ROW("function", "conditional_scalar", ConditionalScalar),
};
} // namespace

// Registers the whole table in one pass, from the first row to the last, so "displacement_shader"
// goes in first and "conditional_scalar" last. The startup info is left unnamed because nothing
// here reads it. For each row the registry receives the two strings, wrapped as vxString, and the
// pair of functions that create and destroy a node, so objects made by this plug-in are also
// destroyed by its own code.
long vxPluginStartup(vxPluginStartupInfo*)
{
    // A refused row is reported by the registry and does not stop the others.
    for (kxPluginRow const& row : kRows)
        vxClasses.AddClass(vxString(row.category), vxString(row.name), row.create, row.destroy);
    // The same value is returned however many rows were refused, because the results of AddClass
    // are not kept. A caller cannot learn from it whether a certain class was registered; the
    // registry's own report is the place to look.
    return 1;
}
