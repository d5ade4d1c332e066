// Waves: the masked part of the picture ripples like water. Travelling waves run along
// "direction" (the wave fronts are perpendicular to it) and move with "time"; each pixel is
// displaced along "direction_n" by up to "amplitude" (texture units) times the mask's alpha.
// "Main" redraws the masked part over the target and leaves the rest of the target as it is;
// "MainFX" redraws the whole picture area from "Background", displaced where the mask allows.
// There is no vertex program: the device's own vertex stage supplies the picture quad's
// texture coordinate.
lumoraplay-effect 1

texture Background
texture Mask
float2 direction
float2 direction_n
float frequency
float amplitude
float time

sampler BackGroundSampler {
    Texture = Background
    MinFilter = Linear
    MagFilter = Linear
    MipFilter = Linear
    AddressU = Mirror
    AddressV = Mirror
}

sampler MaskSampler {
    Texture = Mask
    MinFilter = Linear
    MagFilter = Linear
    MipFilter = Linear
    AddressU = Mirror
    AddressV = Mirror
}

fragment Waves <<<
void main() {
    vec2 uv = lp_StageCoord0.xy;
    float m = texture(MaskSampler, uv).a;
    float phase = frequency * (uv.x * direction.x + uv.y * direction.y) + time;
    // The phase is reduced into -pi..pi before the sine, as the program has always done.
    phase = fract(phase * 0.15915494 + 0.5) * 6.2831855 - 3.1415927;
    float strength = amplitude * m;
    float d = strength * sin(phase);
    vec3 colour = texture(BackGroundSampler, uv + d * direction_n).rgb;
    float alpha = strength > 0.0 ? 1.0 : strength;
    lp_FragColor = vec4(colour, alpha);
}
>>>

technique Main {
    pass P0 {
        AlphaBlendEnable = true
        SrcBlend = SrcAlpha
        DestBlend = InvSrcAlpha
        FragmentProgram = Waves
        // Where the mask's alpha is 0 the output alpha is 0: the target stays as it is.
        ClipToAlphaOf = Mask
    }
}

technique MainFX {
    pass P0 {
        AlphaBlendEnable = false
        FragmentProgram = Waves
    }
}
