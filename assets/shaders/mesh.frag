#version 330 core
// Built twice: with TEXTURED defined for materials with a texture, without for the rest
// (a texture fetch per pixel is not free on a software renderer).
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vEmissionLit;  // rgb emission, a: 1 when lit
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
    vec3 rgb = base.rgb;
    if (vEmissionLit.a > 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, uToLight), 0.0);
        rgb = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    fragColor = vec4(rgb + vEmissionLit.rgb, base.a);
}
